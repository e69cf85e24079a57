// The Progress view, outside the canvas: every training day's repetitions as a bar chart, the
// current streak, the best day and the total, and the days again as a table for a screen reader.
// The app gathers the record and works out its figures (WebApp.progress()); this only shows them.
import { close as closeDialog, openDialog } from './dialogs.js';
import { element, svgElement } from './dom.js';

// The chart's measures in CSS pixels. Whole numbers put the bars' edges on device pixels.
const bar = 8;
const step = bar + 4;
const plot = 150;
const top = 24;
const height = top + plot + 28;
const baseline = top + plot;
// A date under every seventh bar, counted from the newest.
const labelEvery = 7;
// The chart is drawn in parts of this many days, each drawn as it nears the view: a long record
// opens as fast as a short one.
const partDays = 100;

const counted = (count, one, many) => `${count} ${count === 1 ? one : many}`;
const dateOf = (date) => date || 'No date';

let nextView = 1;

// The value axis's ticks: 0 and round steps (1, 2 or 5 times a power of ten), the largest step that
// still gives three above 0 up to `most`.
export function roundTicks(most) {
    let step = 1;
    outer: for (let power = 1; ; power *= 10) {
        for (const n of [1, 2, 5]) {
            if (n * power * 3 > most)
                break outer;
            step = n * power;
        }
    }
    const ticks = [];
    for (let value = 0; value <= most; value += step)
        ticks.push(value);
    return ticks;
}

const tickY = (value, most) => baseline - Math.round(value / most * plot);

// One part's bars, each named by its date and reps for a screen reader; the best day's stands out
// in the record's own colour. The dates under the bars are for the eye: the bars say them.
function drawPart(svg, days, first, best, most, ticks) {
    const last = Math.min(first + partDays, days.length);
    const barHeight = (reps) => Math.max(1, Math.round(reps / most * plot));
    const width = (last - first) * step;
    const marks = ticks.slice(1).map((value) =>
        svgElement('line', { x1: 0, y1: tickY(value, most) + 0.5, x2: width, y2: tickY(value, most) + 0.5, class: 'progress-grid' }));
    marks.push(svgElement('line', { x1: 0, y1: baseline + 0.5, x2: width, y2: baseline + 0.5, class: 'progress-axis' }));
    for (let at = first; at < last; ++at) {
        const [, date, reps] = days[at];
        const x = (at - first) * step + 2;
        const name = `${dateOf(date)}: ${counted(reps, 'rep', 'reps')}`;
        if (at === best) {
            marks.push(svgElement('rect', { x, y: top, width: bar, height: plot, class: 'progress-best', role: 'img', 'aria-label': name }),
                svgElement('text', { x: x + bar / 2, y: top - 8, class: 'progress-peak', 'aria-hidden': 'true' }, [String(reps)]));
        } else {
            const height = barHeight(reps);
            marks.push(svgElement('rect', {
                x, y: baseline - height, width: bar, height, class: reps > 0 ? 'progress-bar' : 'progress-bar none', role: 'img', 'aria-label': name,
            }));
        }
        if ((days.length - 1 - at) % labelEvery === 0)
            marks.push(svgElement('text', { x: x + bar / 2, y: baseline + 20, class: 'progress-date', 'aria-hidden': 'true' }, [dateOf(date)]));
    }
    svg.append(...marks);
}

// The reps of the ticks, beside the chart and outside its scroll, so that they stay in sight.
function valueAxis(ticks, most) {
    const width = 40;
    const marks = ticks.map((value) => svgElement('text', { x: width - 6, y: tickY(value, most) + 4, class: 'progress-tick' }, [String(value)]));
    return svgElement('svg', { class: 'progress-values', width, height, viewBox: `0 0 ${width} ${height}`, 'aria-hidden': 'true' }, marks);
}

// A sideways swipe or a touchpad's past either end of the chart stays in it: it never reaches the
// page, where the browser would take it for Back.
function keepSwipes(box) {
    box.addEventListener('wheel', (event) => {
        if (Math.abs(event.deltaX) <= Math.abs(event.deltaY))
            return;
        const atStart = box.scrollLeft <= 0 && event.deltaX < 0;
        const atEnd = box.scrollLeft + box.clientWidth >= box.scrollWidth - 1 && event.deltaX > 0;
        if (atStart || atEnd)
            event.preventDefault();
    }, { passive: false });
}

// The chart in its scrolling box, its value axis beside it. `show()`, once the box is in the page,
// brings the newest day into view, drawn; `stop()` ends the drawing of parts as they come near.
function barChart(days, best) {
    const most = best === null ? 1 : Math.max(1, days[best][2]);
    const ticks = roundTicks(most);
    const parts = [];
    for (let first = 0; first < days.length; first += partDays) {
        const width = Math.min(partDays, days.length - first) * step;
        parts.push(svgElement('svg', {
            width, height, viewBox: `0 0 ${width} ${height}`, overflow: 'visible', 'shape-rendering': 'crispEdges', 'data-first': first,
        }));
    }
    const draw = (svg) => {
        if (!svg.firstChild)
            drawPart(svg, days, Number(svg.dataset.first), best, most, ticks);
    };
    const row = element('div', {
        class: 'progress-bars', role: 'group',
        'aria-label': `Repetitions of ${counted(days.length, 'training day', 'training days')}, oldest first`,
    }, parts);
    const box = element('div', { class: 'progress-chart', tabindex: '0', role: 'region', 'aria-label': 'Chart of repetitions by day' }, [row]);
    keepSwipes(box);
    let watch = null;
    return {
        box: element('div', { class: 'progress-plot' }, [box, valueAxis(ticks, most)]),
        show() {
            box.scrollLeft = box.scrollWidth;
            // The newest parts at once, so that the first frame shows them; the others as they near.
            parts.slice(-2).forEach(draw);
            watch = new IntersectionObserver((seen) => {
                for (const { isIntersecting, target } of seen) {
                    if (isIntersecting) {
                        draw(target);
                        watch.unobserve(target);
                    }
                }
            }, { root: box, rootMargin: '0px 100%' });
            parts.forEach((part) => part.firstChild || watch.observe(part));
        },
        stop() { watch?.disconnect(); },
    };
}

function figureList({ total, streak, best, days }) {
    const figure = (name, value) => element('div', {}, [element('dt', { textContent: name }), element('dd', { textContent: value })]);
    const bestDay = best === null ? 'None yet' : `${counted(days[best][2], 'rep', 'reps')} on ${dateOf(days[best][1])}`;
    return element('dl', { class: 'progress-figures' }, [
        figure('Current streak', counted(streak, 'day', 'days')),
        figure('Best day', bestDay),
        figure('Total', counted(total, 'rep', 'reps')),
    ]);
}

function dayTable(days) {
    const body = element('tbody');
    const rows = document.createDocumentFragment();
    for (const [index, date, reps] of days) {
        rows.append(element('tr', {}, [
            element('th', { scope: 'row', textContent: String(index + 1) }),
            element('td', { textContent: dateOf(date) }),
            element('td', { textContent: String(reps) }),
        ]));
    }
    body.append(rows);
    const head = element('thead', {}, [element('tr', {}, ['Day', 'Date', 'Reps'].map((name) => element('th', { scope: 'col', textContent: name })))]);
    return element('table', {}, [element('caption', { textContent: 'Repetitions of every training day' }), head, body]);
}

// The table is made when it is first opened: for a long record it is most of the view's cost.
function tableSection(days) {
    const section = element('details', { class: 'progress-table' }, [element('summary', { textContent: 'Every day as a table' })]);
    section.addEventListener('toggle', () => {
        if (section.open && !section.querySelector('table'))
            section.append(dayTable(days));
    });
    return section;
}

// Tab and Shift+Tab go round the view's own controls; the page behind is out of reach.
function trapFocus(dialog) {
    dialog.addEventListener('keydown', (event) => {
        if (event.key !== 'Tab')
            return;
        const stops = [...dialog.querySelectorAll('button, summary, [tabindex="0"]')];
        const first = stops[0];
        const last = stops.at(-1);
        if (event.shiftKey ? document.activeElement === first || !dialog.contains(document.activeElement) : document.activeElement === last) {
            event.preventDefault();
            (event.shiftKey ? last : first).focus();
        }
    });
}

// Opens the view on the record as the app reads it now; `returnTo` takes the focus back on close.
export function showProgress(app, returnTo) {
    const record = JSON.parse(app.progress());
    const id = `progress-heading-${nextView++}`;
    const close = element('button', { type: 'button', class: 'primary', textContent: 'Close' });
    // The heading and Close stay at the top of the view while it scrolls, the table open or not.
    const content = [element('div', { class: 'progress-head' }, [element('h2', { id, textContent: 'Progress' }), close]), figureList(record)];
    let chart = null;
    if (record.days.length === 0) {
        content.push(element('p', { class: 'progress-empty', textContent: 'No training days yet. Each day you train shows here as a bar.' }));
    } else {
        chart = barChart(record.days, record.best);
        content.push(chart.box, tableSection(record.days));
    }
    const dialog = element('dialog', { class: 'panel page-panel progress', role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': id }, content);

    const done = () => {
        chart?.stop();
        closeDialog(dialog);
        returnTo?.focus();
    };
    close.addEventListener('click', done);
    trapFocus(dialog);
    // Escape and the system's Back close it as Close does.
    openDialog(dialog, done);
    // The newest day in view; older ones are a scroll to the left.
    chart?.show();
    close.focus();
}
