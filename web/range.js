// The values of c that the viewer accepts (its own check, wider than its prompt says).
// The slider, the number field, the strip's zoom and the link keep to them.
export { crange } from './numbers.js';
import { crange } from './numbers.js';

// Whether c, a number, is one of them.
export const inrange = c => Number.isFinite(c) && c >= crange.min && c <= crange.max;
