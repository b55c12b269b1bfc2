// Fetches and compiles a WebAssembly module of the page: the program's, the orbit core's.
export const compile = file => fetch(file)
  .then(r => { if (!r.ok) throw new Error(file + ': ' + r.status); return r.arrayBuffer(); })
  .then(bytes => WebAssembly.compile(bytes));

// Whether the browser runs WebAssembly's 128-bit vectors: it accepts a module whose one
// function makes one (i32.const 0, i8x16.splat).
export const simd = () => WebAssembly.validate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0,
  1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0, 65, 0, 253, 15, 11]));
