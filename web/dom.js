// The page's helpers for its document, which its modules share.

// The element of the page with this id.
export const $ = id => document.getElementById(id);

// The pixel of canvas under the pointer of event e, [x, y], in the canvas's own pixels
// whatever its size on screen.
export function pixelat(canvas, e) {
  const box = canvas.getBoundingClientRect();
  return [
    Math.floor(((e.clientX - box.left) / box.width) * canvas.width),
    Math.floor(((e.clientY - box.top) / box.height) * canvas.height),
  ];
}

// Lightens the rectangle a drag spans, x, y, w, h pixels, as both the strip and the plane
// show it.
export function drawband(pen, x, y, w, h) {
  pen.fillStyle = 'rgba(150, 200, 255, 0.25)';
  pen.fillRect(x, y, w, h);
}

// Returns a function that calls fn in the next display frame, once however often it is
// called before then.
export function nextframe(fn) {
  let due = false;
  return () => {
    if (due) return;
    due = true;
    requestAnimationFrame(() => {
      due = false;
      fn();
    });
  };
}
