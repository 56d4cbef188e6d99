// "Save GIF": the run as it stands, the one that "Share this run" names,
// recorded as `loader --record NAME.gif` records it (the same frames, the
// same times, the same bytes: the command's own recorder, built into the
// program, in a worker of its own, clip_worker.js), offered as a download.
// "Save video", where the browser has WebCodecs' encoder and image
// decoder: that GIF's frames at their times, encoded as VP9 (or VP8) in a
// WebM file. The page plays on meanwhile; the status line tells how far
// the clip has come.
'use strict';

class Clips {

  // gif, video: the buttons; status: the status line; address(): the
  // run's shared address.
  constructor({gif, video, status, address}) {
    this.gifButton = gif;
    this.videoButton = video;
    this.status = status;
    this.address = address;
    this.worker = null;
    this.making = false;
    this.gifButton.addEventListener('click', () => this.save('gif'));
    this.videoButton.addEventListener('click', () => this.save('webm'));
  }

  // Once the program runs, it can make clips.
  offer() {
    this.gifButton.hidden = false;
    this.videoButton.hidden = !Clips.canMakeVideo();
  }

  static canMakeVideo() {
    return typeof VideoEncoder === 'function' && typeof ImageDecoder === 'function';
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

  // The GIF's frames, each shown from its own time for as long as the GIF
  // shows it, as a WebM file.
  async videoOf(gif) {
    const decoder = new ImageDecoder({data: gif, type: 'image/gif'});
    await decoder.tracks.ready;
    await decoder.completed;
    const count = decoder.tracks.selectedTrack.frameCount;
    const frames = [];
    let failure = null;
    const encoder = new VideoEncoder({
      output: chunk => {
        const data = new Uint8Array(chunk.byteLength);
        chunk.copyTo(data);
        frames.push({time: Math.round(chunk.timestamp / 1000), key: chunk.type === 'key', data});
      },
      error: error => { failure = error; },
    });
    let format = null;
    let end = 0;
    let lastKey = -Infinity;
    for (let i = 0; i < count && failure === null; ++i) {
      const {image} = await decoder.decode({frameIndex: i});
      if (format === null) format = await Clips.videoFormat(encoder, image.displayWidth, image.displayHeight);
      const time = Math.round(image.timestamp / 1000);
      end = time + Math.round(image.duration / 1000);
      // A key frame every two seconds, for seeking, and at the closing still.
      const key = i === 0 || i === count - 1 || time - lastKey >= 2000;
      if (key) lastKey = time;
      encoder.encode(image, {keyFrame: key});
      image.close();
      if (i % 35 === 0) this.status.textContent = `Making the video: frame ${i + 1} of ${count}`;
      while (encoder.encodeQueueSize > 8 && failure === null) await new Promise(resolve => setTimeout(resolve, 5));
    }
    if (failure === null) await encoder.flush();
    // An encoder that failed has closed itself.
    if (encoder.state !== 'closed') encoder.close();
    decoder.close();
    if (failure !== null) throw new Error('loader: the browser could not encode the video: ' + failure.message);
    return WebmWriter.write({codec: format.id, width: format.width, height: format.height, frames, end});
  }

  // VP9 where the browser encodes it, else VP8, configured for the picture:
  // the WebM codec's name and the size.
  static async videoFormat(encoder, width, height) {
    for (const [codec, id] of [['vp09.00.10.08', 'V_VP9'], ['vp8', 'V_VP8']]) {
      // Pixel art at a rate that keeps its edges.
      const config = {codec, width, height, bitrate: 8000000, framerate: 50, latencyMode: 'quality'};
      if ((await VideoEncoder.isConfigSupported(config)).supported) {
        encoder.configure(config);
        return {id, width, height};
      }
    }
    throw new Error('loader: this browser encodes neither VP9 nor VP8 video');
  }

  // Makes the clip of the run as it stands and offers it as a download.
  async save(kind) {
    if (this.making) return;
    this.making = true;
    this.gifButton.disabled = this.videoButton.disabled = true;
    const address = this.address();
    this.status.textContent = 'Making the GIF';
    try {
      const gif = await this.makeGif(address);
      const bytes = kind === 'gif' ? gif : await this.videoOf(gif);
      const name = Clips.fileName(address, kind);
      Clips.download(bytes, kind === 'gif' ? 'image/gif' : 'video/webm', name);
      this.status.textContent = `Saved ${name}`;
    } catch (error) {
      const line = error.message.startsWith('loader: ') ? error.message
                                                        : 'loader: the clip could not be made: ' + error.message;
      this.status.textContent = line;
    } finally {
      this.making = false;
      this.gifButton.disabled = this.videoButton.disabled = false;
    }
  }
}

// A WebM file of encoded video frames (EncodedVideoChunk's bytes, each with
// its time and whether it is a key frame), written whole in memory: the
// EBML header, then a segment with its info, its one track, the cues (one
// a cluster) and a cluster from each key frame. The last frame is a block
// with its duration, so that the closing still lasts as long as the GIF's.
class WebmWriter {
  static vint(size) {
    for (let length = 1; length <= 8; ++length) {
      if (size < 2 ** (7 * length) - 1) {
        const bytes = WebmWriter.uint(size, length);
        bytes[0] |= 1 << (8 - length);
        return bytes;
      }
    }
    throw new Error('an element too large for WebM');
  }

  // An unsigned integer in width bytes, or in as few as it needs.
  static uint(value, width = 0) {
    const bytes = [];
    for (let v = value; v > 0 || bytes.length === 0; v = Math.floor(v / 256)) bytes.unshift(v % 256);
    while (bytes.length < width) bytes.unshift(0);
    return Uint8Array.from(bytes);
  }

  static float(value) {
    const bytes = new Uint8Array(8);
    new DataView(bytes.buffer).setFloat64(0, value);
    return bytes;
  }

  static text(value) {
    return new TextEncoder().encode(value);
  }

  static join(parts) {
    const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  // An element: its id's bytes, its size, its content (bytes or elements).
  static element(id, ...content) {
    const body = WebmWriter.join(content);
    return WebmWriter.join([Uint8Array.from(id), WebmWriter.vint(body.length), body]);
  }

  // A block's bytes: track 1, the time from its cluster's, its flags.
  static block(relative, flags, data) {
    return WebmWriter.join([Uint8Array.of(0x81, (relative >> 8) & 0xff, relative & 0xff, flags), data]);
  }

  // frames: [{time, key, data}] in milliseconds from the start, the first
  // and the last key frames (a block group without references is one); end:
  // the time at which the last one ends.
  static write({codec, width, height, frames, end}) {
    const E = WebmWriter.element, uint = WebmWriter.uint;
    const header = E([0x1a, 0x45, 0xdf, 0xa3], E([0x42, 0x86], uint(1)), E([0x42, 0xf7], uint(1)),
                     E([0x42, 0xf2], uint(4)), E([0x42, 0xf3], uint(8)), E([0x42, 0x82], WebmWriter.text('webm')),
                     E([0x42, 0x87], uint(2)), E([0x42, 0x85], uint(2)));
    const info = E([0x15, 0x49, 0xa9, 0x66], E([0x2a, 0xd7, 0xb1], uint(1000000)),
                   E([0x4d, 0x80], WebmWriter.text('loader')), E([0x57, 0x41], WebmWriter.text('loader')),
                   E([0x44, 0x89], WebmWriter.float(end)));
    const tracks = E([0x16, 0x54, 0xae, 0x6b],
                     E([0xae], E([0xd7], uint(1)), E([0x73, 0xc5], uint(1)), E([0x83], uint(1)), E([0x9c], uint(0)),
                       E([0x86], WebmWriter.text(codec)), E([0xe0], E([0xb0], uint(width)), E([0xba], uint(height)))));
    // A cluster from each key frame, and from any frame that its cluster's
    // 16-bit times could not reach.
    const clusters = [];
    let cluster = null;
    frames.forEach((frame, i) => {
      if (cluster === null || frame.key || frame.time - cluster.time > 30000) {
        cluster = {time: frame.time, blocks: []};
        clusters.push(cluster);
      }
      const relative = frame.time - cluster.time;
      if (i === frames.length - 1) {
        cluster.blocks.push(E([0xa0], E([0xa1], WebmWriter.block(relative, 0, frame.data)),
                              E([0x9b], uint(end - frame.time))));
      } else {
        cluster.blocks.push(E([0xa3], WebmWriter.block(relative, frame.key ? 0x80 : 0, frame.data)));
      }
    });
    const written = clusters.map(c => E([0x1f, 0x43, 0xb6, 0x75], E([0xe7], uint(c.time)), ...c.blocks));
    // The cues' positions are 8 bytes each, so that their size is known
    // before the positions are.
    const cues = positions => E([0x1c, 0x53, 0xbb, 0x6b], ...clusters.map((c, i) => E([0xbb],
        E([0xb3], uint(c.time)), E([0xb7], E([0xf7], uint(1)), E([0xf1], uint(positions[i], 8))))));
    const first = info.length + tracks.length + cues(clusters.map(() => 0)).length;
    const positions = [];
    written.reduce((at, c) => (positions.push(at), at + c.length), first);
    return WebmWriter.join([header, E([0x18, 0x53, 0x80, 0x67], info, tracks, cues(positions), ...written)]);
  }
}
