// The values of c that the viewer accepts (its own check: c from 1.999 to 20.01, wider
// than its prompt says). The slider, the number field, the strip's zoom and the link keep
// to them.
export const crange = Object.freeze({ min: 1.999, max: 20.01 });

// Whether c, a number, is one of them.
export const inrange = c => Number.isFinite(c) && c >= crange.min && c <= crange.max;
