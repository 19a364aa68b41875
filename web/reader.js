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
  let storyName = "";
  let restoring = false; // a history entry is being shown again
  const pressed = new Set();

  const call = (name, ...args) =>
    module.ccall(name, "number", args.map((a) => (typeof a === "string" ? "string" : "number")), args);
  const lastPageKey = () => "qkn-viewer last page: " + storyName;

  // A story opened (also a linked one): its page list, and the page where
  // the reader left it last time.
  module.qknStoryOpened = (name, path, pages) => {
    storyName = name;
    storyPath = path;
    $("story-name").textContent = name;
    const list = $("pages");
    list.replaceChildren();
    for (const page of pages.split("\n")) {
      const option = document.createElement("option");
      option.textContent = page;
      option.value = page;
      list.appendChild(option);
    }
    list.disabled = pages === "";
    let last = null;
    try {
      last = localStorage.getItem(lastPageKey());
    } catch (e) {
      last = null; // storage refused (a private window): no resume
    }
    call("qkn_set_resume", last || "");
    $("resume").disabled = !last;
    for (const id of ["begin", "file-info"]) $(id).disabled = false;
  };

  // The page's words line by line, named by the page's title; a new page is
  // announced once and becomes an entry of the browser's history.
  module.qknShowPage = (name, text, address, position) => {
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
    if (address) {
      $("pages").value = address;
      const state = { story: storyPath, page: address };
      const hash = "#" + encodeURIComponent(address);
      if (restoring || !history.state) history.replaceState(state, "", hash);
      else if (history.state.page !== address || history.state.story !== storyPath)
        history.pushState(state, "", hash);
    }
    if (position) {
      try {
        localStorage.setItem(lastPageKey(), position);
      } catch (e) {
        // storage refused: the reader simply cannot resume
      }
    }
  };

  // Each choice a button over its label, named by its words.
  module.qknAddChoice = (index, left, top, right, bottom, words, keys, enabled) => {
    const button = document.createElement("button");
    const zoom = module.qknZoom || 1;
    button.type = "button";
    button.textContent = words;
    button.setAttribute("aria-description", keys);
    button.title = keys;
    button.disabled = !enabled;
    Object.assign(button.style, {
      left: left * zoom + "px", top: top * zoom + "px",
      width: (right - left) * zoom + "px", height: (bottom - top) * zoom + "px",
    });
    button.addEventListener("click", () => call("qkn_choose", index));
    choices.appendChild(button);
  };

  // The window's message boxes: an error is an alert, the others a dialog.
  module.qknShowMessage = (caption, text, error) => {
    $("box").setAttribute("role", error ? "alertdialog" : "dialog");
    $("error-caption").textContent = caption;
    $("error-text").textContent = text.replace(/\r/g, "\n");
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
    }, { once: true });
  };
  watchRatio();
  window.addEventListener("resize", tellView);

  // Files land in one folder of the in-memory file system, so that a story
  // finds its pictures and linked stories as it does on disk. The first
  // story among them opens; pictures alone show the open story again.
  const addFiles = async (files) => {
    if (!ready || files.length === 0 || document.body.classList.contains("book")) return;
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

  const onClick = (id, action) =>
    $(id).addEventListener("click", () => {
      action();
      if (errorBox.hidden) view.focus();
    });
  $("version").addEventListener("change", (e) => call("qkn_set_reader_version", Number(e.target.value)));
  $("colours").addEventListener("change", (e) => call("qkn_reading_colours", Number(e.target.value)));
  $("pages").addEventListener("change", (e) => {
    call("qkn_goto", e.target.value);
    view.focus();
  });
  onClick("begin", () => call("qkn_begin"));
  onClick("resume", () => call("qkn_resume"));
  const zoom = (step) => {
    $("zoom-actual").textContent = call("qkn_zoom", step) + " %";
  };
  onClick("zoom-in", () => zoom(1));
  onClick("zoom-out", () => zoom(-1));
  onClick("zoom-actual", () => zoom(0));
  onClick("file-info", () => call("qkn_file_info"));
  onClick("program-info", () => call("qkn_program_info"));
  // Back and Forward show the page of the entry again, in its story.
  window.addEventListener("popstate", (e) => {
    const state = e.state;
    if (!state || !state.page || !ready) return;
    restoring = true;
    try {
      if (state.story && state.story !== storyPath && module.FS.analyzePath(state.story).exists) {
        storyPath = state.story;
        call("qkn_open", storyPath);
      }
      call("qkn_goto", state.page);
    } finally {
      restoring = false;
    }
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

  // A book (qkn-viewer --export-web) carries its story, pictures and linked
  // stories; they go into the reader's file system where the desktop finds
  // them beside the story, and the story opens with the book's reader.
  const bookRoot = "/book";
  const openBook = () => {
    const element = $("qkn-book");
    const text = element ? element.textContent.trim() : "";
    if (!text) return false;
    const book = JSON.parse(text);
    element.remove(); // the page keeps no second copy of the files
    const FS = module.FS;
    const place = (path) => (path.startsWith("/") ? path : bookRoot + "/" + path);
    const makeFolders = (path) => {
      let folder = "";
      for (const part of path.split("/").slice(1, -1)) {
        folder += "/" + part;
        if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
      }
    };
    for (const file of book.files) {
      const path = place(file.path);
      const bytes = Uint8Array.from(atob(file.data), (c) => c.charCodeAt(0));
      makeFolders(path);
      FS.writeFile(path, bytes);
    }
    storyPath = place(book.story);
    FS.chdir(storyPath.slice(0, storyPath.lastIndexOf("/")) || "/");
    document.body.classList.add("book");
    for (const id of ["files", "version"]) $(id).closest("label").hidden = true;
    $("hint").hidden = true;
    call("qkn_set_reader_version", book.version);
    call("qkn_open", storyPath);
    return true;
  };

  module.onRuntimeInitialized = () => {
    fontsLoaded.then(() => {
      ready = true;
      tellView();
      openBook();
      document.body.dataset.ready = "true";
      view.focus();
    });
  };
  return module;
})();
