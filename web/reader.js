// The web reader's page: it hands files, keys, clicks and the view's size to
// the compiled reader (src/web) and shows what the reader hands back, always
// as text. Nothing of a story's rules lives here.
"use strict";

var Module = (function () {
  const $ = (id) => document.getElementById(id);
  const view = $("view");
  const canvas = $("page");
  const choices = $("choices");
  const pageDocument = $("document");
  const announce = $("announce");
  const errorBox = $("error");
  const storyFolder = "/stories";
  const module = {
    qknCanvas: canvas,
    qknCtx: canvas.getContext("2d", { alpha: false }),
    print: () => {},
    printErr: (text) => console.warn(text),
  };
  // The compiled reader is inlined in the page: it is instantiated from its
  // own bytes, never fetched, so that the page makes no request at all.
  /* global tryParseAsDataURI, wasmBinaryFile */
  module.instantiateWasm = (imports, receive) => {
    WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then((result) =>
      receive(result.instance));
    return {};
  };
  let ready = false;
  let shownPage = null; // what the last announcement said
  let storyPath = "";
  const pressed = new Set();

  const call = (name, ...args) => {
    const types = args.map((a) => (typeof a === "string" ? "string" : "number"));
    return module.ccall(name, name === "qkn_page_address" ? "string" : "number", types, args);
  };

  // The page's words line by line, named by the page's title; a new page is
  // announced once.
  module.qknShowPage = (name, text, address) => {
    pageDocument.setAttribute("aria-label", name);
    pageDocument.replaceChildren();
    for (const line of text.split("\n")) {
      const p = document.createElement("p");
      p.textContent = line;
      pageDocument.appendChild(p);
    }
    choices.replaceChildren();
    const page = name + "\n" + text;
    if (page !== shownPage) {
      shownPage = page;
      announce.textContent = name;
    }
    if (address && decodeURIComponent(location.hash.slice(1)) !== address)
      history.pushState({ page: address }, "", "#" + encodeURIComponent(address));
  };

  // Each choice a button over its label, named by its words.
  module.qknAddChoice = (index, left, top, right, bottom, words, keys, enabled) => {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = words;
    button.setAttribute("aria-description", keys);
    button.title = keys;
    button.disabled = !enabled;
    Object.assign(button.style, {
      left: left + "px", top: top + "px", width: right - left + "px", height: bottom - top + "px",
    });
    button.addEventListener("click", () => call("qkn_choose", index));
    choices.appendChild(button);
  };

  module.qknShowError = (message) => {
    $("error-text").textContent = message;
    errorBox.hidden = false;
    $("error-ok").focus();
  };

  module.qknEnded = () => {
    module.qknShowPage("The story has ended", "The story has ended.", "");
    $("hint").textContent = "The story has ended.";
    $("hint").hidden = false;
  };

  const closeError = () => {
    errorBox.hidden = true;
    view.focus();
  };
  $("error-ok").addEventListener("click", closeError);
  errorBox.addEventListener("keydown", (e) => {
    if (e.key === "Escape") closeError();
  });

  const tellView = () => {
    if (ready) call("qkn_view", view.clientWidth, view.clientHeight, window.devicePixelRatio || 1);
  };
  new ResizeObserver(tellView).observe(view);
  // A move to another screen or a browser zoom changes the pixel ratio.
  const watchRatio = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener("change", () => {
      tellView();
      watchRatio();
  window.addEventListener("resize", tellView);
    }, { once: true });
  };
  watchRatio();
  window.addEventListener("resize", tellView);

  // Files land in one folder of the in-memory file system, so that a story
  // finds its pictures and linked stories as it does on disk. The first
  // story among them opens; pictures alone show the open story again.
  const addFiles = async (files) => {
    if (!ready || files.length === 0) return;
    const FS = module.FS;
    if (!FS.analyzePath(storyFolder).exists) FS.mkdir(storyFolder);
    FS.chdir(storyFolder);
    let story = "";
    for (const file of files) {
      const name = file.name.replace(/[\\/]/g, "_");
      FS.writeFile(storyFolder + "/" + name, new Uint8Array(await file.arrayBuffer()));
      if (!story && /\.qkn$/i.test(name)) story = storyFolder + "/" + name;
    }
    if (story) storyPath = story;
    if (!storyPath) return;
    $("hint").hidden = true;
    $("story-name").textContent = storyPath.slice(storyFolder.length + 1);
    call("qkn_open", storyPath);
    view.focus();
  };
  $("files").addEventListener("change", (e) => {
    addFiles(Array.from(e.target.files));
    e.target.value = "";
  });
  view.addEventListener("dragover", (e) => {
    e.preventDefault();
    view.classList.add("dropping");
  });
  view.addEventListener("dragleave", () => view.classList.remove("dropping"));
  view.addEventListener("drop", (e) => {
    e.preventDefault();
    view.classList.remove("dropping");
    addFiles(Array.from(e.dataTransfer.files));
  });

  $("version").addEventListener("change", (e) => call("qkn_set_reader_version", Number(e.target.value)));
  $("begin").addEventListener("click", () => {
    call("qkn_begin");
    view.focus();
  });
  window.addEventListener("popstate", (e) => {
    if (e.state && e.state.page) call("qkn_goto", e.state.page);
  });

  // Released keys choose, as in the window: only a key pressed over the
  // page, not a held key's repeat, and not one meant for a control.
  const forControl = (e) => e.target instanceof Element && e.target.closest("button, input, select, label");
  document.addEventListener("keydown", (e) => {
    if (!errorBox.hidden || forControl(e) || e.repeat) return;
    pressed.add(e.code);
  });
  document.addEventListener("keyup", (e) => {
    if (!pressed.delete(e.code) || !errorBox.hidden) return;
    call("qkn_release_key", e.key, e.code.startsWith("Numpad") ? 1 : 0, e.shiftKey ? 1 : 0,
         e.altKey ? 1 : 0, e.ctrlKey ? 1 : 0);
  });

  // The faces are embedded; the canvas needs them loaded before it measures.
  const faces = [];
  for (const family of ["qkn-sans", "qkn-serif", "qkn-mono"])
    for (const style of ["", "bold ", "italic ", "italic bold "]) faces.push(style + "16px " + family);
  const fontsLoaded = Promise.all(faces.map((face) => document.fonts.load(face)));

  module.onRuntimeInitialized = () => {
    fontsLoaded.then(() => {
      ready = true;
      document.body.dataset.ready = "true";
      tellView();
      view.focus();
    });
  };
  return module;
})();
