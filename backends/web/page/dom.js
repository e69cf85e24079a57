// The page's one way of making an element: properties where the element has
// them (textContent, type, value), attributes otherwise (aria-*, data-*), and
// its children appended in order.
export function element(tag, properties = {}, children = []) {
    const node = document.createElement(tag);
    for (const [key, value] of Object.entries(properties)) {
        if (key === 'class')
            node.className = value;
        else if (key in node)
            node[key] = value;
        else
            node.setAttribute(key, value);
    }
    for (const child of children)
        node.append(child);
    return node;
}

// The same for SVG, whose elements take attributes only (x, width, fill, viewBox, class).
export function svgElement(tag, attributes = {}, children = []) {
    const node = document.createElementNS('http://www.w3.org/2000/svg', tag);
    for (const [key, value] of Object.entries(attributes))
        node.setAttribute(key, value);
    for (const child of children)
        node.append(child);
    return node;
}

// Runs `run` in a task of its own, next after those already waiting: a message to itself, which
// neither a timer's clamping nor a test's paused clock holds back.
const channel = new MessageChannel();
const queued = [];
channel.port1.onmessage = () => queued.shift()();
export function inNextTask(run) {
    queued.push(run);
    channel.port2.postMessage(null);
}

// Work in idle time runs in slices of at most this many milliseconds. An idle callback's own
// deadline can be 50 ms away, and a tap, or the navigation of a reload, that comes meanwhile waits
// for the slice to end.
const idleSlice = 4;

// Runs `run(more)` once the page has a moment to spare: in an idle callback, or a timer where there
// is none (Safari). `more()` tells whether there is still time for more of it.
export function whenIdle(run) {
    const slice = (left) => {
        const end = performance.now() + idleSlice;
        run(() => performance.now() < end && left());
    };
    if (typeof requestIdleCallback === 'function') {
        requestIdleCallback((deadline) => slice(() => deadline.timeRemaining() > 1));
        return;
    }
    setTimeout(() => slice(() => true), 50);
}

// Work in idle time, a slice an idle callback: `slice(more)` does what `more()` allows and answers
// true once nothing is left. The function returned asks for it; asked again while it waits, it
// waits once.
export function idleWork(slice) {
    let waiting = false;
    const ask = () => {
        if (waiting)
            return;
        waiting = true;
        whenIdle((more) => {
            waiting = false;
            if (!slice(more))
                ask();
        });
    };
    return ask;
}
