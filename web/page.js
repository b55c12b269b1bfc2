'use strict';
// The page around the program. Each start of the program is a fresh instance of the
// compiled module (createRoessler, from roessler.js), started with c as its first
// argument, as a console would start it; its output goes to a terminal of the page's own
// (#console), its frame to the canvas (#picture). The link gives c and, with r, the start
// value of the first picture: index.html?c=5.7&r=24684. With no c the page asks with the
// program's own prompt. Start reading at begin().

const $ = id => document.getElementById(id);
const picture = $('picture'), context = picture.getContext('2d');
const shell = $('console');

let compiled = null; // the compiled module, fetched once for every start
let run = null;      // the program running now
let pending = null;  // c from the slider, to start once the picture being drawn is complete

// For the tests and the benchmark: each picture's r and its start and end, page clock.
window.roessler = { pictures: [], ended: null };

function compile() {
  if (!compiled)
    compiled = fetch('roessler.wasm')
      .then(r => { if (!r.ok) throw new Error('roessler.wasm: ' + r.status); return r.arrayBuffer(); })
      .then(bytes => WebAssembly.compile(bytes));
  return compiled;
}

// A terminal's screen: a carriage return goes back to the start of the line, and what
// follows overwrites it; a newline starts the next line.
function terminal() { return { lines: [''], col: 0, scheduled: false }; }

function put(term, code) {
  if (code === 10) {
    term.lines.push('');
    term.col = 0;
  } else if (code === 13) {
    term.col = 0;
  } else {
    const n = term.lines.length - 1, line = term.lines[n];
    term.lines[n] = line.slice(0, term.col) + String.fromCharCode(code) + line.slice(term.col + 1);
    term.col++;
  }
}

// Shows the terminal at once, or at the next display frame.
function render(term, now) {
  if (now) {
    shell.textContent = term.lines.join('\n');
    return;
  }
  if (term.scheduled) return;
  term.scheduled = true;
  requestAnimationFrame(() => {
    term.scheduled = false;
    if (run && run.term === term) render(term, true);
  });
}

function setc(text) {
  const c = Number(text);
  if (Number.isFinite(c) && c >= 1.999 && c <= 20.01) $('slider').value = String(c);
  $('cvalue').value = text;
}

// Starts the program afresh with args: first is the link's start value (-1 for none),
// input what is typed at its prompt, if it asks; focus gives the picture the keys once it
// is shown (a new c from the slider or the number field leaves the keys where they are).
async function begin(args, { first = -1, input, focus = true } = {}) {
  if (run) stop(run);
  pending = null;
  const me = { term: terminal(), args, first, input, focus, r: -1, drawing: false, over: false, file: '', wake: null };
  run = me;
  render(me.term, true);
  picture.hidden = true;
  $('ended').hidden = true;
  $('ask').hidden = true;
  $('save').disabled = true;
  keybuttons(false);
  if (args.length) setc(args[0]);
  const wasm = await compile().catch(e => {
    shell.textContent = 'the program could not be loaded: ' + e.message;
    return null;
  });
  if (run !== me || !wasm) return;

  const out = code => {
    if (run === me && !me.over) {
      put(me.term, code);
      render(me.term);
    }
  };
  let given = null; // the characters of input still to be read
  const stdin = () => {
    if (input === undefined) {
      // The program waits at its prompt: ask with what it wrote. The answer starts the
      // program afresh with the typed line; this start reads the end of the input, and
      // the page shows no more of it.
      if (run === me && !me.over) {
        me.over = true;
        $('prompt').textContent = me.term.lines.join('\n');
        $('ask').hidden = false;
        $('answer').focus();
      }
      return null;
    }
    if (given === null) {
      given = Array.from(input + '\n', ch => ch.charCodeAt(0));
      given.forEach(out); // a terminal echoes the line as it is typed
    }
    return given.length ? given.shift() : null;
  };

  me.module = {
    arguments: [...args], // the runtime puts the program name in front
    first,
    keys: [],
    stopped: false,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then(instance => receive(instance, wasm));
      return {};
    },
    preRun: [() => me.module.FS.init(stdin, out, out)],
    printErr: text => console.warn(text), // the runtime's own complaints
    onExit: status => ended(me, status),
    // The hooks of web/page.cpp.
    show(rgba) {
      if (run !== me) return;
      const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      context.putImageData(new ImageData(pixels, 800, 600), 0, 0);
    },
    window(title, file) {
      if (run !== me) return;
      document.title = title;
      me.file = file;
      picture.hidden = false;
      $('save').disabled = false;
      keybuttons(true);
      if (me.focus) picture.focus({ preventScroll: true }); // R works with no click first
    },
    start(r) {
      if (run !== me) return;
      me.r = r;
      me.drawing = true;
      window.roessler.pictures.push({ c: args[0], r, start: performance.now(), end: null });
      $('start').textContent = String(r);
      const c = args.length ? args[0] : input.trim();
      $('link').href = '?c=' + encodeURIComponent(c) + '&r=' + r;
    },
    done() {
      if (run !== me) return;
      me.drawing = false;
      render(me.term, true);
      const p = window.roessler.pictures;
      p[p.length - 1].end = performance.now();
      if (pending !== null) {
        const c = pending;
        setTimeout(() => { if (run === me && pending === c) begin([c], { focus: false }); });
      }
    },
    wait() { return new Promise(resolve => { me.wake = resolve; }); },
    ended: status => ended(me, status),
  };
  createRoessler(me.module);
}

// The program has ended by itself: say so and offer to start it again.
function ended(me, status) {
  if (run !== me || me.over) return;
  me.over = true;
  me.drawing = false;
  render(me.term, true);
  window.roessler.ended = status;
  keybuttons(false);
  $('ended').hidden = false;
}

// Closes the program as the window's close box would.
function stop(me) {
  me.over = true;
  if (!me.module) return;
  me.module.stopped = true;
  wake(me);
}

function wake(me) {
  const w = me.wake;
  me.wake = null;
  if (w) w();
}

// Hands a key to the program's keyboard callback, as the window would: keys pressed
// during a pass wait for it to be complete. False when no program takes keys now.
function press(k) {
  if (!run || run.over || !run.module) return false;
  run.module.keys.push(k);
  wake(run);
  return true;
}

// The buttons for the keys, for a screen with no keyboard: they work while the picture does.
function keybuttons(on) {
  $('newstart').disabled = !on;
  $('end').disabled = !on;
}

// GLUT's keyboard callback gets the character; ESC is 27.
const special = { Escape: 27, Enter: 13, Backspace: 8, Tab: 9, Delete: 127 };
picture.addEventListener('keydown', e => {
  const k = e.key in special ? special[e.key] : e.key.length === 1 ? e.key.charCodeAt(0) : -1;
  if (k < 0 || k > 255 || e.ctrlKey || e.altKey || e.metaKey) return;
  if (press(k)) e.preventDefault();
});
picture.addEventListener('mousedown', () => picture.focus());
// A button hands the keys back to the picture, so that R works after it as before it.
$('newstart').addEventListener('click', () => { press('r'.charCodeAt(0)); picture.focus({ preventScroll: true }); });
$('end').addEventListener('click', () => { press(special.Escape); picture.focus({ preventScroll: true }); });

// A new c starts the program afresh; while a picture is being drawn, the newest waits
// for it, so that dragging draws as fast as the pictures come.
function want(c) {
  if (run && run.drawing && !run.over) pending = c;
  else begin([c], { focus: false });
}
$('slider').addEventListener('input', e => { $('cvalue').value = e.target.value; want(e.target.value); });
$('cvalue').addEventListener('change', e => want(e.target.value));

$('ask').addEventListener('submit', e => {
  e.preventDefault();
  begin([], { first: run ? run.first : -1, input: $('answer').value });
});
$('restart').addEventListener('click', () => {
  if (run) begin(run.args); // with no c, the prompt asks again
});
$('save').addEventListener('click', () => {
  const file = run ? run.file : 'roessler.png';
  picture.toBlob(blob => {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = file;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }, 'image/png');
});

// The link's c and r, as a console would be given them.
const query = new URLSearchParams(location.search);
const r = /^\d+$/.test(query.get('r') || '') && Number(query.get('r')) <= 32767 ? Number(query.get('r')) : -1;
begin(query.has('c') ? [query.get('c')] : [], { first: r });
