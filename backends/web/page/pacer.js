// Frames follow the clock: the n-th frame since the anchor runs at anchor + n / 30 s, and is told
// that time. The page sleeps until the next frame with work (`wake()`: an alarm due, an animated
// image's next picture, a service whose status may change), or until input; when it wakes it runs
// the frames in between at once, each with its own time, as after the page was hidden. Frames with
// something to draw run in animation frames. Input runs the frames that take it at once, in the
// next animation frame, and their slots are skipped, so that the frames keep their phase on the
// clock.

export const framesPerSecond = 30;
const framePeriod = 1000 / framesPerSecond;
// A frame may run this much before its time, so that the display's refresh nearest to it runs it.
const frameSlack = 4;
// After the page was hidden, the frames it missed run at once, up to this many (10 minutes).
const maxCatchUp = 30 * 60 * 10;
// The frames input runs ahead of the clock: the one that takes it, and the one after, which draws
// the screen it led to (a screen changes at the end of the frame that asks for it).
const inputFrames = 2;

const shownNow = () => document.visibilityState !== 'hidden';

export class FramePacer {
    // `step(time)` runs one frame at `time` (ms since 1970); while `held()` (a modal message is
    // open) no frame runs and the clock starts again from its end. `view` draws (`draw()`, true
    // when it drew) and tells whether there is anything new to draw (`changed()`). `wake()` says
    // how long the app may sleep after the last frame: { frames, ms }, Infinity for none, and
    // `draws` when that frame shows an animation's next picture. While `paused()`, no frame runs,
    // as while the page is hidden, and the missed ones run at `resume()`, as they do when the
    // page shows again.
    constructor({ step, held, view, wake, paused = () => false }) {
        this.step = step;
        this.held = held;
        this.view = view;
        this.wake = wake;
        this.paused = paused;
        this.anchor = performance.now();
        this.ran = 0;
        // The frame input asked to run by, ahead of the clock.
        this.runTo = 0;
        this.animationFrame = null;
        this.timer = null;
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
        this.runTo = 0;
    }

    // Runs the frames whose time has come, each told the time of its slot, however late it runs,
    // so that a service's change is first read in the same frame whether the page slept or not;
    // then those input asked for, told the time now. False when held.
    runDue() {
        const now = performance.now();
        const onClock = Math.floor((now - this.anchor + frameSlack) / framePeriod);
        if (onClock - this.ran > maxCatchUp)
            this.ran = onClock - maxCatchUp;
        const last = Math.max(onClock, this.runTo);
        while (this.ran < last) {
            if (this.held()) {
                this.restart();
                return false;
            }
            const slot = this.anchor + (this.ran + 1) * framePeriod;
            this.step(this.ran < onClock ? Date.now() + (slot - now) : Date.now());
            ++this.ran;
        }
        return true;
    }

    // The frames due by the clock and not run yet, as while paused, hidden or asleep.
    behind() {
        return Math.max(0, Math.floor((performance.now() - this.anchor + frameSlack) / framePeriod) - this.ran);
    }

    draw() { this.view.draw(); }

    running() { return this.visible && !this.paused(); }

    // Runs what is due, draws it, and sleeps until the next frame with work: the loop's start, and
    // its return once the page shows again (the frames missed while hidden run at once).
    run() {
        this.runDue();
        this.draw();
        this.schedule();
    }

    // The page shows again, or is no longer paused.
    resume() {
        if (this.running())
            this.run();
    }

    tick = () => {
        this.animationFrame = null;
        if (this.running())
            this.run();
    };

    // A timer's wake: the frames due run, and an animation frame draws them if they changed
    // the picture.
    timerTick = () => {
        this.timer = null;
        if (!this.running())
            return;
        this.runDue();
        if (this.view.changed())
            this.toAnimationFrame();
        else
            this.schedule();
    };

    toAnimationFrame = () => {
        this.timer = null;
        this.animationFrame ??= requestAnimationFrame(this.tick);
    };

    cancel() {
        if (this.timer !== null)
            clearTimeout(this.timer);
        if (this.animationFrame !== null)
            cancelAnimationFrame(this.animationFrame);
        this.timer = null;
        this.animationFrame = null;
    }

    // Sleeps until the next frame with work, or a service's change: none, with no timer at all,
    // while nothing will change until input comes. A modal message holds the frames until it
    // closes, which restarts them.
    schedule() {
        this.cancel();
        if (!this.running() || this.held())
            return;
        const now = performance.now();
        if (this.view.changed() || this.runTo > this.ran) {
            this.toAnimationFrame();
            return;
        }
        const { frames, ms, draws = false } = this.wake();
        const frameAt = this.anchor + (this.ran + frames) * framePeriod - frameSlack;
        // A service's status is read by the first frame whose time is at or after its change.
        const serviceAt = ms === Infinity ? Infinity
            : this.anchor + Math.max(this.ran + 1, Math.ceil((now + ms - this.anchor) / framePeriod)) * framePeriod - frameSlack;
        const at = Math.min(frameAt, serviceAt);
        if (at === Infinity)
            return;
        const wait = at - now;
        // Timers round their delay down; a timer a millisecond late still runs its frame. The next
        // frame, or one that shows an animation's next picture, runs in an animation frame, which
        // draws it as it runs: the frames never move on past a picture they have not drawn.
        const inAnimationFrame = at === frameAt && (frames === 1 || draws);
        if (inAnimationFrame && wait <= 1)
            this.toAnimationFrame();
        else if (inAnimationFrame)
            this.timer = setTimeout(this.toAnimationFrame, wait);
        else
            this.timer = setTimeout(this.timerTick, Math.ceil(Math.max(0, wait)) + 1);
    }

    // Input is coming: the frames due before it run first, so that it reaches the frame it came
    // in; then that frame and the next run in the next animation frame, ahead of their slots.
    input() {
        if (!this.running())
            return;
        this.runDue();
        this.runTo = Math.max(this.runTo, this.ran + inputFrames);
        this.cancel();
        this.toAnimationFrame();
    }

    // The frames due run now, for one who asks how far the app is; it sleeps on as it would.
    catchUp() {
        if (!this.running())
            return;
        this.runDue();
        this.schedule();
    }

    // Something to draw came in (pictures loaded, a new layout): drawn in an animation frame.
    redraw() {
        if (this.running() && this.timer !== null) {
            this.cancel();
            this.toAnimationFrame();
        } else if (this.running() && this.animationFrame === null) {
            this.toAnimationFrame();
        }
    }
}
