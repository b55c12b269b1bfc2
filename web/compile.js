// Fetches and compiles a WebAssembly module of the page: the program's, the orbit core's.
export const compile = file => fetch(file)
  .then(r => { if (!r.ok) throw new Error(file + ': ' + r.status); return r.arrayBuffer(); })
  .then(bytes => WebAssembly.compile(bytes));
