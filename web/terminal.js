// A terminal's screen for the program's console: a carriage return goes back to the start
// of the line, and what follows overwrites it; a newline starts the next line.

export function terminal() {
  return { lines: [''], col: 0, scheduled: false };
}

// Writes the character code to the screen.
export function put(term, code) {
  if (code === 10) {
    term.lines.push('');
    term.col = 0;
  } else if (code === 13) {
    term.col = 0;
  } else {
    const n = term.lines.length - 1,
      line = term.lines[n];
    term.lines[n] = line.slice(0, term.col) + String.fromCharCode(code) + line.slice(term.col + 1);
    term.col++;
  }
}

// The screen as text.
export const text = term => term.lines.join('\n');

// Shows the screen in element at once, or at the next display frame while still() holds.
export function render(term, element, now, still = () => true) {
  if (now) {
    element.textContent = text(term);
    return;
  }
  if (term.scheduled) return;
  term.scheduled = true;
  requestAnimationFrame(() => {
    term.scheduled = false;
    if (still()) render(term, element, true);
  });
}
