// Served over http(s) the page is an installable web app that opens offline: its service
// worker (sw.js) keeps this version's files. A new version of the site takes over as soon
// as it is fetched whole; a page that shows nothing yet, or only the skin it was exported
// with, is opened again in it, and one that shows a skin the user opened keeps it (the next
// visit opens the new version). From file:// no worker.
const Offline = (() => {
  // A gallery's page reads the site's shared files and installs no app of its own.
  const workers = location.protocol !== 'file:' && 'serviceWorker' in navigator &&
    !document.documentElement.dataset.assets ? navigator.serviceWorker : null;
  // A page a worker served may be an older version. The new one can take over while the
  // page still starts: the page's loader noted it from the first moment.
  const noted = window.quillonWorkers || { served: !!(workers && workers.controller), changed: false };
  const updating = noted.served;
  let changed = noted.changed;
  let started = false;
  function takeNewVersion() {
    const opened = Opening.opened();
    if (updating && (opened === 0 || (opened === 1 && Opening.showsExported()))) location.reload();
  }
  if (workers) {
    workers.addEventListener('controllerchange', () => {
      changed = true;
      if (started) takeNewVersion();
    });
  }

  function start() {
    if (!workers) return;
    started = true;
    if (changed || (window.quillonWorkers && window.quillonWorkers.changed)) takeNewVersion();
    // The worker is fetched afresh at every visit, never from the browser's cache: a new
    // version is found at once.
    workers.register('sw.js', { updateViaCache: 'none' }).catch(() => {});
  }
  return { start };
})();
