// The page's audio side for programs run under node: it plays nothing by itself; the
// program moves the play position.
Module.pageAudio = { open: function () { return true; }, start: function () {}, stop: function () {} };
