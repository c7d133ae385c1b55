// Served over http(s) the page is an installable web app that opens offline: its service
// worker (sw.js) keeps this version's files. A new version of the site takes over as soon
// as it is fetched whole; a page that shows nothing yet, or only the skin it was exported
// with, is opened again in it, and one that shows a skin the user opened keeps it (the next
// visit opens the new version). From file:// no worker.
const Offline = (() => {
  function start() {
    if (location.protocol === 'file:' || !('serviceWorker' in navigator)) return;
    // A gallery's page reads the site's shared files and installs no app of its own.
    if (document.documentElement.dataset.assets) return;
    const updating = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      const opened = Opening.opened();
      if (updating && (opened === 0 || (opened === 1 && Opening.showsExported()))) location.reload();
    });
    // The worker is fetched afresh at every visit, never from the browser's cache: a new
    // version is found at once.
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(() => {});
  }
  return { start };
})();
