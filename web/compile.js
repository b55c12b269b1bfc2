// Fetches and compiles a WebAssembly module of the page: the program's, the orbit core's.
// Each is fetched and compiled once, however often it is asked for; the page asks for the
// program's as it starts to load (index.html), so that it is compiled by the time the
// program starts. Served as application/wasm, a module is compiled while it arrives.
const modules = new Map();

export function compile(file) {
  if (!modules.has(file))
    modules.set(file, fetch(file).then(r => {
      if (!r.ok) throw new Error(file + ': ' + r.status);
      if (r.headers.get('Content-Type') === 'application/wasm') return WebAssembly.compileStreaming(r);
      return r.arrayBuffer().then(bytes => WebAssembly.compile(bytes));
    }));
  return modules.get(file);
}
