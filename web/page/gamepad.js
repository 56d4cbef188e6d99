// The page's gamepads, through the browser's Gamepad API: while one is
// plugged in, its buttons are read at each animation frame, and each that
// changed goes to the program (loader_gamepad_button), which knows the
// standard mapping's buttons as the window knows SDL's: the south button
// (A) the show's key, Start the pause, the shoulders the steps, the left
// trigger the rewind and the right one fast forward while held, the pad's
// up and down the speed. A pad pulled out lets go of what it held.
'use strict';

class Gamepads {

  constructor(controls) {
    this.controls = controls;
    this.values = new Map();  // the pad's index: its buttons' last values
    this.polling = false;
    window.addEventListener('gamepadconnected', () => this.poll());
    window.addEventListener('gamepaddisconnected', event => this.gone(event.gamepad.index));
  }

  ready() {
    return typeof window.Module?._loader_gamepad_button === 'function';
  }

  poll() {
    if (this.polling) return;
    this.polling = true;
    requestAnimationFrame(() => this.read());
  }

  read() {
    this.polling = false;
    const pads = [...(navigator.getGamepads?.() ?? [])].filter(pad => pad !== null && pad.connected);
    let acted = false;
    for (const pad of pads) {
      if (pad.mapping !== 'standard' || !this.ready()) continue;
      const values = this.values.get(pad.index) ?? [];
      pad.buttons.forEach((button, index) => {
        const value = button.pressed && button.value === 0 ? 1 : button.value;
        if (value === (values[index] ?? 0)) return;
        values[index] = value;
        if (window.Module._loader_gamepad_button(pad.index, index, value) !== 0) acted = true;
      });
      this.values.set(pad.index, values);
    }
    if (acted) this.controls.wake();
    if (pads.length > 0) this.poll();
  }

  gone(index) {
    this.values.delete(index);
    if (this.ready() && window.Module._loader_gamepad_gone(index) !== 0) this.controls.wake();
  }
}
