// The canvas in the page: its fit to the stage, and points between the page and the canvas's units.
import { canvasHeight, canvasWidth } from './constants.js';

// The canvas fills the stage at the canvas's shape, sharp at the device's pixel ratio. Returns
// the canvas's pixels per canvas unit.
export function fitCanvas(canvas, stage) {
    const box = stage.getBoundingClientRect();
    // Whole device pixels first, so that the canvas maps one to one onto the screen.
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.min(box.width / canvasWidth, box.height / canvasHeight);
    const width = Math.max(1, Math.floor(canvasWidth * fit * ratio));
    const height = Math.max(1, Math.min(Math.floor(box.height * ratio), Math.round(width * canvasHeight / canvasWidth)));
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${height / ratio}px`;
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    return width / canvasWidth;
}

export function toCanvas(canvas, clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    return { x: (clientX - box.left) * canvasWidth / box.width, y: (clientY - box.top) * canvasHeight / box.height };
}

export function toClient(canvas, x, y) { return boxToClient(canvas.getBoundingClientRect(), x, y); }

// A point in canvas units on the page, given the canvas's client box read earlier.
export function boxToClient(box, x, y) {
    return { x: box.left + x * box.width / canvasWidth, y: box.top + y * box.height / canvasHeight };
}

export function onCanvas({ x, y }) { return x >= 0 && y >= 0 && x < canvasWidth && y < canvasHeight; }
