// "Save GIF": the run as it stands, the one that "Share this run" names,
// recorded as `loader --record NAME.gif` records it (the same frames, the
// same times, the same bytes: the command's own recorder, built into the
// program, in a worker of its own, clip_worker.js), offered as a download.
// The page plays on meanwhile; the status line tells how far it has come.
'use strict';

class Clips {

  // gif: the button; status: the status line; address(): the run's shared
  // address.
  constructor({gif, status, address}) {
    this.gifButton = gif;
    this.status = status;
    this.address = address;
    this.worker = null;
    this.making = false;
    this.gifButton.addEventListener('click', () => this.saveGif());
  }

  // Once the program runs, it can make clips.
  offer() {
    this.gifButton.hidden = false;
  }

  // The run's recording as the GIF file's bytes.
  makeGif(address) {
    this.worker ??= new Worker('clip_worker.js');
    // The program's script, and its module as the page loaded it.
    const script = new URL('loader.js', location.href).href;
    const wasmBinary = window.Module.wasmBinary;
    const parameters = [...new URL(address).searchParams];
    return new Promise((resolve, reject) => {
      this.worker.onmessage = ({data}) => {
        if (data.image !== undefined) {
          this.status.textContent = `Making the GIF: image ${data.image}`;
        } else if (data.error !== undefined) {
          reject(new Error(data.error));
        } else {
          resolve(data.bytes);
        }
      };
      this.worker.onerror = event => {
        event.preventDefault();
        reject(new Error('loader: the clip could not be made: ' + event.message));
      };
      this.worker.postMessage({script, wasmBinary: wasmBinary.slice(0), parameters});
    });
  }

  // The clip's name: the run's clock, as a file name may hold it.
  static fileName(address, extension) {
    const clock = new URL(address).searchParams.get('clock') ?? '';
    return `loader-${clock.replaceAll(':', '.')}.${extension}`;
  }

  static download(bytes, type, name) {
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    // Long enough for the browser to have read it.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  async saveGif() {
    if (this.making) return;
    this.making = true;
    this.gifButton.disabled = true;
    const address = this.address();
    this.status.textContent = 'Making the GIF';
    try {
      const bytes = await this.makeGif(address);
      const name = Clips.fileName(address, 'gif');
      Clips.download(bytes, 'image/gif', name);
      this.status.textContent = `Saved ${name}`;
    } catch (error) {
      this.status.textContent = error.message;
    } finally {
      this.making = false;
      this.gifButton.disabled = false;
    }
  }
}
