// The page's audio side (Module.pageAudio): an AudioContext made in the click that starts the
// show, and a player for the ring in wasm memory. Where the page may load an AudioWorklet, the
// worklet plays blocks the page copies to it a little ahead and reports what it played; where
// it may not (an insecure page, an old browser, or ?audio=fallback), a ScriptProcessor plays
// the ring on the page's own thread. Either way the page hands every run that was played to
// WebAudioPlayed, which moves the player's play position and renders the finished blocks.
// Without Web Audio the output does not open and the show runs silent.
// A page opened with ?record keeps a copy of every sample played, for the tests; a stepped page
// (?step) plays nothing and moves the position itself.
Module.pageAudio = (function () {
  const bytesPerFrame = 4;
  const rate = () => Module._WebShowOutputRate();  // the show's output rate
  const aheadBytes = () => rate() * bytesPerFrame / 2;  // what the worklet holds: half a second
  const chunkBytes = 4096 * bytesPerFrame;
  const workletSource = `
class RingPlayer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.record = options.processorOptions.record;
    this.chunks = [];
    this.head = 0;        // next sample inside chunks[0]
    this.unreported = 0;  // frames played and not yet reported
    this.copies = [];
    this.stopped = false;
    this.port.onmessage = (event) => {
      if (event.data === "stop") this.stopped = true;
      else this.chunks.push(event.data);
    };
  }
  process(inputs, outputs) {
    if (this.stopped) return false;
    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
    let at = 0;
    while (at < left.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const frames = Math.min(left.length - at, (chunk.length - this.head) >> 1);
      for (let i = 0; i < frames; i++) {
        left[at + i] = chunk[this.head + 2 * i] / 32768;
        right[at + i] = chunk[this.head + 2 * i + 1] / 32768;
      }
      if (this.record) {
        // The samples as the output got them, taken back from the floats written.
        const copy = new Int16Array(frames * 2);
        for (let i = 0; i < frames; i++) {
          copy[2 * i] = Math.round(left[at + i] * 32768);
          copy[2 * i + 1] = Math.round(right[at + i] * 32768);
        }
        this.copies.push(copy);
      }
      at += frames;
      this.head += frames * 2;
      if (this.head >= chunk.length) {
        this.chunks.shift();
        this.head = 0;
      }
    }
    // Nothing queued: silence, which is not counted as played.
    left.fill(0, at);
    if (right !== left) right.fill(0, at);
    this.unreported += at;
    if (this.unreported >= 1024 || (this.chunks.length === 0 && this.unreported > 0)) {
      this.port.postMessage({ frames: this.unreported, copies: this.copies });
      this.unreported = 0;
      this.copies = [];
    }
    return true;
  }
}
registerProcessor("quillmere-ring", RingPlayer);
`;

  const audio = {
    context: null,
    kind: "",          // "worklet", "script-processor" or "stepped"
    node: null,
    record: false,
    recorded: [],      // Int16Array runs in the order played
    playedBytes: 0,
    ring: 0,
    ringBytes: 0,
    sentBytes: 0,      // worklet: bytes copied to it so far
    readOffset: 0,     // where the next copy (or ScriptProcessor read) starts in the ring
    workletReady: false,
  };

  function Played(bytes, copies) {
    if (audio.record) for (const copy of copies) audio.recorded.push(copy);
    audio.playedBytes += bytes;
    Module._WebAudioPlayed(bytes);
  }

  // Copies the ring from readOffset as raw samples; wraps at its end.
  function TakeFromRing(bytes) {
    const run = Math.min(bytes, audio.ringBytes - audio.readOffset);
    const from = audio.ring + audio.readOffset;
    const samples = new Int16Array(Module.HEAPU8.buffer.slice(from, from + run));
    audio.readOffset = (audio.readOffset + run) % audio.ringBytes;
    return samples;
  }

  function FeedWorklet() {
    while (audio.node && audio.sentBytes - audio.playedBytes < aheadBytes()) {
      const wanted = Math.min(chunkBytes, aheadBytes() - (audio.sentBytes - audio.playedBytes));
      const samples = TakeFromRing(wanted);
      audio.sentBytes += samples.length * 2;
      audio.node.port.postMessage(samples, [samples.buffer]);
    }
  }

  function StartWorklet() {
    const node = new AudioWorkletNode(audio.context, "quillmere-ring", {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
      processorOptions: { record: audio.record },
    });
    node.port.onmessage = (event) => {
      if (audio.node !== node) return;
      Played(event.data.frames * bytesPerFrame, event.data.copies);
      FeedWorklet();
    };
    audio.node = node;
    node.connect(audio.context.destination);
    FeedWorklet();
  }

  function StartScriptProcessor() {
    const node = audio.context.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = (event) => {
      if (audio.node !== node) return;
      const left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
      const samples = new Int16Array(left.length * 2);
      for (let at = 0; at < left.length;) {
        const run = TakeFromRing((left.length - at) * bytesPerFrame);
        samples.set(run, at * 2);
        at += run.length >> 1;
      }
      for (let i = 0; i < left.length; i++) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
      }
      Played(samples.length * 2, audio.record ? [samples] : []);
    };
    audio.node = node;
    node.connect(audio.context.destination);
  }

  // In the click (or key) that starts the show: makes the context while the gesture lets it
  // run, and resolves once the player can start, with the kind of output chosen.
  audio.prepare = function (options) {
    audio.record = !!options.record;
    if (options.stepped) {
      audio.kind = "stepped";
      return Promise.resolve(audio.kind);
    }
    if (!audio.context) {
      const Context = window.AudioContext || window.webkitAudioContext;
      try {
        audio.context = new Context({ sampleRate: rate(), latencyHint: "playback" });
      } catch (refused) {
        // Some browsers take no rate: they play at their own and resample.
        try {
          audio.context = Context ? new Context() : null;
        } catch (none) {
          audio.context = null;
        }
      }
    }
    // Without Web Audio the show runs silent, as the other shows do without a sound device.
    if (!audio.context) {
      audio.kind = "none";
      return Promise.resolve(audio.kind);
    }
    audio.context.resume();
    if (options.fallback || !audio.context.audioWorklet || typeof AudioWorkletNode === "undefined") {
      audio.kind = "script-processor";
      return Promise.resolve(audio.kind);
    }
    if (audio.workletReady) {
      audio.kind = "worklet";
      return Promise.resolve(audio.kind);
    }
    const url = URL.createObjectURL(new Blob([workletSource], { type: "text/javascript" }));
    return audio.context.audioWorklet.addModule(url).then(
      () => { audio.workletReady = true; audio.kind = "worklet"; return audio.kind; },
      () => { audio.kind = "script-processor"; return audio.kind; });
  };

  audio.open = function () { return audio.kind !== "none"; };

  audio.start = function (ring, bytes) {
    audio.ring = ring;
    audio.ringBytes = bytes;
    audio.readOffset = 0;
    audio.sentBytes = 0;
    audio.playedBytes = 0;
    audio.recorded = [];
    if (audio.kind === "stepped") return;
    if (audio.context.state !== "running") audio.context.resume();
    if (audio.kind === "worklet") StartWorklet(); else StartScriptProcessor();
  };

  audio.stop = function () {
    const node = audio.node;
    audio.node = null;
    if (!node) return;
    if (audio.kind === "worklet") node.port.postMessage("stop");
    node.disconnect();
    audio.context.suspend();
  };

  return audio;
})();
