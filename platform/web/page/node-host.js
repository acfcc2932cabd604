// Under node the same wasm plays the headless game on the host's files: the host's file system
// is mounted at /host and the working folder is the caller's, so --script and --data-dir paths
// mean what they mean to a native run.
if (typeof process === "object" && typeof process.versions === "object" && process.versions.node) {
  // The packed data sits beside this script, wherever node was started.
  Module.locateFile = function (path) {
    return require("path").join(__dirname, path);
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir("/host");
    FS.mount(NODEFS, { root: "/" }, "/host");
    FS.chdir("/host" + process.cwd());
  });
}
