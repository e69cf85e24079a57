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

// One part's bars as one path, but the best day's, which stands out in the record's own colour.
function drawPart(svg, days, first, best, most) {
    const last = Math.min(first + partDays, days.length);
    const barHeight = (reps) => Math.max(1, Math.round(reps / most * plot));
    let bars = '';
    const marks = [svgElement('line', { x1: 0, y1: baseline + 0.5, x2: (last - first) * step, y2: baseline + 0.5, class: 'progress-axis' })];
    for (let at = first; at < last; ++at) {
        const [, date, reps] = days[at];
        const x = (at - first) * step + 2;
        if (at === best) {
            marks.push(svgElement('rect', { x, y: top, width: bar, height: plot, class: 'progress-best' }),
                svgElement('text', { x: x + bar / 2, y: top - 8, class: 'progress-peak' }, [String(reps)]));
        } else if (reps > 0) {
            bars += `M${x} ${baseline - barHeight(reps)}h${bar}V${baseline}h-${bar}z`;
        }
        if ((days.length - 1 - at) % labelEvery === 0)
            marks.push(svgElement('text', { x: x + bar / 2, y: baseline + 20, class: 'progress-date' }, [dateOf(date)]));
    }
    svg.append(svgElement('path', { d: bars, class: 'progress-bar' }), ...marks);
}

// The chart in its scrolling box. `show()`, once the box is in the page, brings the newest day
// into view, drawn; `stop()` ends the drawing of parts as they come near.
function barChart(days, best) {
    const most = best === null ? 1 : days[best][2];
    const parts = [];
    for (let first = 0; first < days.length; first += partDays) {
        const width = Math.min(partDays, days.length - first) * step;
        parts.push(svgElement('svg', {
            width, height, viewBox: `0 0 ${width} ${height}`, overflow: 'visible', 'shape-rendering': 'crispEdges', 'data-first': first,
        }));
    }
    const draw = (svg) => {
        if (!svg.firstChild)
            drawPart(svg, days, Number(svg.dataset.first), best, most);
    };
    const row = element('div', {
        class: 'progress-bars', role: 'img',
        'aria-label': `Repetitions of ${counted(days.length, 'training day', 'training days')}, oldest first`,
    }, parts);
    const box = element('div', { class: 'progress-chart', tabindex: '0', role: 'region', 'aria-label': 'Chart of repetitions by day' }, [row]);
    let watch = null;
    return {
        box,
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
    const content = [element('h2', { id, textContent: 'Progress' }), figureList(record)];
    let chart = null;
    if (record.days.length === 0) {
        content.push(element('p', { class: 'progress-empty', textContent: 'No training days yet. Each day you train shows here as a bar.' }));
    } else {
        chart = barChart(record.days, record.best);
        content.push(chart.box, tableSection(record.days));
    }
    content.push(element('div', { class: 'buttons' }, [close]));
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
