// The CRT look on the page, in WebGL, as the window's GPU draws it: the
// picture nearest neighbour, scanlines of the 400-line double scan (each of
// the 200 rows two lines, the second darker; the text screen's 400 rows are
// lines of their own), an aperture mask of red, green and blue stripes one
// device pixel each, and a little bloom (the picture's neighbourhood,
// filtered, added). Only this look draws in WebGL: the plain picture stays
// in the 2D canvas, whose changed-rectangle drawing costs least.
'use strict';

const CrtVertexShader = `
attribute vec2 corner;
varying vec2 uv;
void main() {
  uv = corner;
  gl_Position = vec4(corner.x * 2.0 - 1.0, 1.0 - corner.y * 2.0, 0.0, 1.0);
}`;

const CrtFragmentShader = `
precision mediump float;
uniform sampler2D picture;
uniform vec2 source;
varying vec2 uv;
void main() {
  vec2 texel = 1.0 / source;
  vec3 colour = texture2D(picture, (floor(uv * source) + 0.5) * texel).rgb;
  float lines = source.y <= 200.0 ? source.y * 2.0 : source.y;
  float scan = mod(floor(uv.y * lines), 2.0) < 0.5 ? 1.0 : 150.0 / 255.0;
  float stripe = mod(floor(gl_FragCoord.x), 3.0);
  vec3 mask = vec3(215.0 / 255.0);
  if (stripe < 0.5) mask.r = 1.0; else if (stripe < 1.5) mask.g = 1.0; else mask.b = 1.0;
  vec3 glow = (texture2D(picture, uv + texel * vec2(-0.5, -0.5)).rgb +
               texture2D(picture, uv + texel * vec2(0.5, -0.5)).rgb +
               texture2D(picture, uv + texel * vec2(-0.5, 0.5)).rgb +
               texture2D(picture, uv + texel * vec2(0.5, 0.5)).rgb) / 4.0;
  gl_FragColor = vec4(min(colour * mask * scan + glow * (80.0 / 256.0), 1.0), 1.0);
}`;

class CrtLook {
  // canvas: the look's own, beside the 2D one; null from create() when
  // the browser has no WebGL.
  static create(canvas) {
    const gl = canvas.getContext('webgl', {alpha: false, antialias: false});
    return gl === null ? null : new CrtLook(canvas, gl);
  }

  constructor(canvas, gl) {
    this.canvas = canvas;
    this.gl = gl;
    const compile = (type, text) => {
      const shader = gl.createShader(type);
      gl.shaderSource(shader, text);
      gl.compileShader(shader);
      return shader;
    };
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl.VERTEX_SHADER, CrtVertexShader));
    gl.attachShader(program, compile(gl.FRAGMENT_SHADER, CrtFragmentShader));
    gl.linkProgram(program);
    gl.useProgram(program);
    this.sourceSize = gl.getUniformLocation(program, 'source');
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
    const corner = gl.getAttribLocation(program, 'corner');
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.LINEAR], [gl.TEXTURE_MAG_FILTER, gl.LINEAR],
                                 [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) {
      gl.texParameteri(gl.TEXTURE_2D, name, value);
    }
  }

  // The canvas at the picture's shown size, in device pixels and on the page.
  fit(shown) {
    if (this.canvas.width !== shown.width || this.canvas.height !== shown.height) {
      this.canvas.width = shown.width;
      this.canvas.height = shown.height;
    }
    this.canvas.style.width = shown.cssWidth;
    this.canvas.style.height = shown.cssHeight;
  }

  // The whole picture again from the program's image at its own size.
  draw(source) {
    const gl = this.gl;
    gl.viewport(0, 0, this.canvas.width, this.canvas.height);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    gl.uniform2f(this.sourceSize, source.width, source.height);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  }
}
