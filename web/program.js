// The running program. Each start of it is a fresh instance of the compiled module
// (createRoessler, from roessler.js), started with c as its first argument, as a console
// would start it; its output goes to a terminal of the page's own (#console), its frame to
// the canvas (#picture). Start reading at begin().

import { compile } from './compile.js';
import { $ } from './dom.js';
import { frame } from './numbers.js';
import { terminal, put, render, text } from './terminal.js';

const picture = $('picture'),
  context = picture.getContext('2d');
picture.width = frame.width;
picture.height = frame.height;
const shell = $('console');

let compiled = null; // the compiled module, fetched once for every start
let run = null; // the program running now
let pending = null; // c to start once the picture being drawn is complete

// For the tests and the benchmark: each picture's c, r and its start and end, page clock,
// and the status the program ended with.
export const record = { pictures: [], ended: null };

// What the rest of the page hears of the program: a picture's start value (its c, as
// given, and r), and whether a picture is being drawn.
export const listeners = { started(c, r) {}, drawing(on) {} };

export const current = () => run;

function program() {
  if (!compiled) compiled = compile('roessler.wasm');
  return compiled;
}

function drawing(me, on) {
  me.drawing = on;
  listeners.drawing(on);
}

// Starts the program afresh with args: first is the link's start value (-1 for none),
// input what is typed at its prompt, if it asks; focus gives the picture the keys once it
// is shown (a new c from the slider or the strip leaves the keys where they are). The
// picture on show stays until the new start draws over it; it is hidden if the program
// asks, or ends without a window.
export async function begin(args, { first = -1, input, focus = true } = {}) {
  if (run) stop(run);
  pending = null;
  const me = {
    term: terminal(),
    args,
    first,
    input,
    focus,
    r: -1,
    drawing: false,
    over: false,
    file: '',
    wake: null,
  };
  run = me;
  render(me.term, shell, true);
  $('ended').hidden = true;
  $('ask').hidden = true;
  $('save').disabled = true;
  keybuttons(false);
  const wasm = await program().catch(e => {
    shell.textContent = 'the program could not be loaded: ' + e.message;
    picture.hidden = true;
    listeners.drawing(false); // nor will it draw
    return null;
  });
  if (run !== me || !wasm) return;

  const out = code => {
    if (run === me && !me.over) {
      put(me.term, code);
      render(me.term, shell, false, () => run && run.term === me.term);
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
        listeners.drawing(false); // nothing is drawn while the page asks
        picture.hidden = true;
        $('prompt').textContent = text(me.term);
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

  me.module = Object.assign(
    {
      arguments: [...args], // the runtime puts the program name in front
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasm, imports).then(instance => receive(instance, wasm));
        return {};
      },
      preRun: [() => me.module.FS.init(stdin, out, out)],
      printErr: t => console.warn(t), // the runtime's own complaints
      onExit: status => ended(me, status),
    },
    pagehooks(me),
  );
  createRoessler(me.module);
}

// What web/page.cpp asks of the page, one member for each name on the list at its head.
function pagehooks(me) {
  return {
    show(rgba) {
      if (run !== me) return;
      const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      context.putImageData(new ImageData(pixels, frame.width, frame.height), 0, 0);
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
      drawing(me, true);
      record.pictures.push({ c: me.args[0], r, start: performance.now(), end: null });
      listeners.started(me.args.length ? me.args[0] : me.input.trim(), r);
    },
    first: me.first,
    keys: [],
    stopped: false,
    wait() {
      return new Promise(resolve => {
        me.wake = resolve;
      });
    },
    painted: 0,
    done() {
      if (run !== me) return;
      drawing(me, false);
      render(me.term, shell, true);
      const p = record.pictures;
      p[p.length - 1].end = performance.now();
      if (pending !== null) {
        const c = pending;
        setTimeout(() => {
          if (run === me && pending === c) begin([c], { focus: false });
        });
      }
    },
    ended: status => ended(me, status),
  };
}

// For the tests: the names the page supplies to the program.
record.hooks = Object.keys(pagehooks({}));

// The program has ended by itself: say so and offer to start it again.
function ended(me, status) {
  if (run !== me || me.over) return;
  me.over = true;
  drawing(me, false);
  render(me.term, shell, true);
  if (!me.file) picture.hidden = true; // it ended before its window was made
  record.ended = status;
  keybuttons(false);
  $('ended').hidden = false;
}

// Closes the program as the window's close box would.
function stop(me) {
  me.over = true;
  if (me.drawing) drawing(me, false);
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
export function press(k) {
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

// A new c starts the program afresh; while a picture is being drawn, the newest waits
// for it, so that dragging draws as fast as the pictures come.
export function want(c) {
  if (run && run.drawing && !run.over) pending = c;
  else begin([c], { focus: false });
}
