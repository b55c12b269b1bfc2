// Fetches and compiles a WebAssembly module of the page: the program's, the orbit core's.
// Each is fetched and compiled once, however often it is asked for; the page asks for the
// program's as it starts to load (index.html), so that it is compiled by the time the
// program starts. Served as application/wasm, a module is compiled while it arrives.
const modules = new Map();

export function compile(file) {
  if (!modules.has(file))
    modules.set(
      file,
      fetch(file).then(r => {
        if (!r.ok) throw new Error(file + ': ' + r.status);
        if (r.headers.get('Content-Type') === 'application/wasm')
          return WebAssembly.compileStreaming(r);
        return r.arrayBuffer().then(bytes => WebAssembly.compile(bytes));
      }),
    );
  return modules.get(file);
}

// Whether the browser runs WebAssembly's 128-bit vectors: it accepts a module whose one
// function makes one (i32.const 0, i8x16.splat).
export const simd = () =>
  WebAssembly.validate(
    new Uint8Array([
      0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0, 65, 0, 253,
      15, 11,
    ]),
  );
