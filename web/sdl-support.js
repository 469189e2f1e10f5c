// SDL's JavaScript side calls these helpers, which Emscripten adds on its own only for its SDL
// port; the game links SDL built from Debian's sources instead.
mergeInto(LibraryManager.library, {
  linkpaint_sdl_support__deps: ['$autoResumeAudioContext', '$dynCall'],
  linkpaint_sdl_support: function() {},
});
