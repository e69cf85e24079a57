// Frames follow the clock: the n-th frame since the anchor runs at anchor + n / 30 s. They run in
// animation frames, one a frame rather than one a display refresh: the page sleeps until the next
// frame is nearly due. Once the picture has stood still for a second, the frames run on the timer
// alone and an animation frame is asked for only when there is something to draw.

export const framesPerSecond = 30;
const framePeriod = 1000 / framesPerSecond;
// A frame may run this much before its time, so that the display's refresh nearest to it runs it.
const frameSlack = 4;
// After the page was hidden, the frames it missed run at once, up to this many (10 minutes).
const maxCatchUp = 30 * 60 * 10;
// Frames without a change to the picture before the page goes over to the timer.
const quietFrames = 30;

const shownNow = () => document.visibilityState !== 'hidden';

export class FramePacer {
    // `step()` runs one frame; while `held()` (a modal message is open) no frame runs and the
    // clock starts again from its end. `view` draws (`draw()`, true when it drew) and tells
    // whether there is anything new to draw (`changed()`). While `paused()`, no frame runs, as
    // while the page is hidden, and the missed ones run at `resume()`, as they do when the page
    // shows again.
    constructor({ step, held, view, paused = () => false }) {
        this.step = step;
        this.held = held;
        this.view = view;
        this.paused = paused;
        this.anchor = performance.now();
        this.ran = 0;
        this.quiet = 0;
        this.scheduled = false;
        this.idleTimer = null;
        // Whether the page shows, kept as it changes rather than asked every frame.
        this.visible = shownNow();
        document.addEventListener('visibilitychange', () => {
            this.visible = shownNow();
            if (this.visible)
                this.resume();
        });
    }

    restart() {
        this.anchor = performance.now();
        this.ran = 0;
    }

    runDue() {
        let due = Math.floor((performance.now() - this.anchor + frameSlack) / framePeriod) - this.ran;
        if (due <= 0)
            return;
        if (due > maxCatchUp) {
            this.ran += due - maxCatchUp;
            due = maxCatchUp;
        }
        for (let i = 0; i < due; ++i) {
            if (this.held()) {
                this.restart();
                return;
            }
            this.step();
            ++this.ran;
            ++this.quiet;
        }
    }

    // The frames due by the clock and not run yet, as while paused or hidden.
    behind() {
        return Math.max(0, Math.floor((performance.now() - this.anchor + frameSlack) / framePeriod) - this.ran);
    }

    draw() {
        if (this.view.draw())
            this.quiet = 0;
    }

    // Runs what is due, draws it, and sleeps until the next frame: the loop's start, and its
    // return once the page shows again (the frames missed while hidden run at once).
    run() {
        this.runDue();
        this.draw();
        this.schedule();
    }

    running() { return this.visible && !this.paused(); }

    // The page shows again, or is no longer paused.
    resume() {
        if (this.running())
            this.run();
    }

    tick = () => {
        this.scheduled = false;
        if (this.running())
            this.run();
    };

    // The wait for the animation frame that runs the next frame, made once.
    toAnimationFrame = () => requestAnimationFrame(this.tick);

    idleTick = () => {
        this.scheduled = false;
        this.idleTimer = null;
        if (!this.running())
            return;
        this.runDue();
        if (this.view.changed()) {
            this.quiet = 0;
            this.scheduled = true;
            requestAnimationFrame(this.tick);
            return;
        }
        this.schedule();
    };

    schedule() {
        if (this.scheduled)
            return;
        this.scheduled = true;
        const wait = Math.max(0, this.anchor + (this.ran + 1) * framePeriod - frameSlack - performance.now());
        // Timers round their delay down; a tick a millisecond late still runs its frame.
        if (this.quiet >= quietFrames)
            this.idleTimer = setTimeout(this.idleTick, Math.ceil(wait) + 1);
        else if (wait > 1)
            setTimeout(this.toAnimationFrame, wait);
        else
            requestAnimationFrame(this.tick);
    }

    // A press, or pictures that came in: answered in an animation frame, since the frame that
    // takes it changes the picture.
    wake() {
        this.quiet = 0;
        if (this.idleTimer !== null) {
            clearTimeout(this.idleTimer);
            this.idleTimer = null;
            this.scheduled = false;
            this.schedule();
        }
    }
}
