/*
 * Holds the index page of a gallery site as three texts built into the program, and hands them out
 * to be written as files. In the browser the page loads index.js, which has to set
 * window.QuillonGallery, and then gallery.js, which fills the window choices, filters and sorts
 * the entries on each change of a control, and draws them as cards. The three texts depend on each
 * other through element ids, class names and file names, which no compiler checks, so a rename in
 * one has to be made in the others.
 */
#include "cli/GalleryPage.h"

#include "cli/PageNonce.h"

namespace quillon {

namespace {

// The policy forbids everything it doesn't list: scripts run only with the nonce, styles come only
// from the site's own files, and data: is there for the empty icon. The nonce stands three times,
// in the policy and on both script tags, and these must agree or the browser runs neither script.
// The scripts come last in the body, so the elements they look up exist, and index.js comes before
// gallery.js, which would otherwise find no entries. An option with an empty value means no
// filter, since the script skips a facet whose value is empty.
constexpr std::string_view kIndex = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'nonce-QuillonGalleryNonce'; style-src 'self'; img-src 'self' data:; base-uri 'none'; form-action 'none'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="description" content="Skins drawn by Quillon: find them by name, windows, buttons, mascot and findings.">
<title>Skins</title>
<link rel="icon" href="data:,">
<link rel="stylesheet" href="gallery.css">
</head>
<body>
<header id="controls">
  <h1>Skins</h1>
  <input type="search" id="search" placeholder="Name" aria-label="Search by name">
  <label>Window <select id="facet-window"><option value="">any</option></select></label>
  <label>Buttons <select id="facet-buttons"><option value="">any</option><option value="some">some</option><option value="none">none</option></select></label>
  <label>Mascot <select id="facet-mascot"><option value="">any</option><option value="yes">yes</option><option value="no">no</option></select></label>
  <label>Findings <select id="facet-findings"><option value="">any</option><option value="none">none</option><option value="some">some</option><option value="failed">failed</option></select></label>
  <label>Form <select id="facet-form"><option value="">any</option><option value="folder">folder</option><option value="archive">archive</option></select></label>
  <label>Sort <select id="sort"><option value="name">name</option><option value="findings">findings</option><option value="buttons">buttons</option><option value="windows">windows</option></select></label>
  <span id="count" aria-live="polite"></span>
</header>
<main id="grid"></main>
<div id="more" aria-hidden="true"></div>
<script nonce="QuillonGalleryNonce" src="index.js"></script>
<script nonce="QuillonGalleryNonce" src="gallery.js"></script>
</body>
</html>
)html";

// The classes are those the script's card() gives: entry, name, facts, and failed for a skin that
// has no page to link to. The fixed aspect ratio keeps a picture's place before it is loaded, so
// cards don't jump while scrolling, and object-fit shows scenes of other shapes whole inside it.
// The one pixel of #more gives the observer something to see at the end of the grid; it draws
// further entries when that comes near.
constexpr std::string_view kStyle =
    R"css(body { margin: 0; font: 14px sans-serif; background: #f4f4f4; color: #222; }
#controls { position: sticky; top: 0; z-index: 1; display: flex; flex-wrap: wrap; gap: 8px 14px;
  align-items: center; padding: 8px 12px; background: #fff; border-bottom: 1px solid #ccc; }
#controls h1 { font-size: 18px; margin: 0 8px 0 0; }
#grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(220px, 1fr)); gap: 12px;
  padding: 12px; }
.entry { display: flex; flex-direction: column; background: #fff; border: 1px solid #ccc;
  border-radius: 4px; overflow: hidden; color: inherit; text-decoration: none; }
.entry:hover, .entry:focus { border-color: #36c; }
.entry img { width: 100%; height: auto; aspect-ratio: 424 / 282; object-fit: contain;
  background: #ddd; image-rendering: pixelated; }
.entry .name { font-weight: bold; padding: 6px 8px 0; overflow-wrap: anywhere; }
.entry .facts { color: #555; padding: 2px 8px 8px; font-size: 12px; }
.entry.failed { border-color: #c33; }
.entry.failed .facts { color: #a00; }
#more { height: 1px; }
)css";

// The grid is drawn a page of entries at a time, the next when the end comes into view, so
// that ten thousand entries open as fast as a hundred; pictures load as they come into view.
constexpr std::string_view kScript = R"js('use strict';
(() => {
  const site = window.QuillonGallery || { entries: [], facets: { windows: [] } };
  const $ = (id) => document.getElementById(id);
  const PAGE = 120;
  const entries = site.entries.map((e) => Object.assign({
    key: e.names.join(' ').toLowerCase(),
    failed: e.status !== 'ok',
  }, e));
  for (const name of site.facets.windows) {
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name;
    $('facet-window').appendChild(option);
  }

  const byName = (a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0);
  const ORDERS = {
    name: byName,
    findings: (a, b) => (b.findings || 0) - (a.findings || 0) || byName(a, b),
    buttons: (a, b) => (b.buttons || 0) - (a.buttons || 0) || byName(a, b),
    windows: (a, b) => (b.windows || []).length - (a.windows || []).length || byName(a, b),
  };

  function matches(e, want) {
    if (want.text && !e.key.includes(want.text)) return false;
    if (want.window && !(e.windows || []).includes(want.window)) return false;
    if (want.buttons && (e.failed || (want.buttons === 'some') !== e.buttons > 0)) return false;
    if (want.mascot && (e.failed || (want.mascot === 'yes') !== e.mascot)) return false;
    if (want.findings === 'failed' && !e.failed) return false;
    if ((want.findings === 'none' || want.findings === 'some')
      && (e.failed || (want.findings === 'some') !== e.findings > 0)) return false;
    if (want.form && !e.forms.includes(want.form)) return false;
    return true;
  }

  function card(e) {
    const box = document.createElement(e.failed ? 'div' : 'a');
    box.className = e.failed ? 'entry failed' : 'entry';
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = e.names.join(' \u00b7 ');
    const facts = document.createElement('span');
    facts.className = 'facts';
    if (e.failed) {
      facts.textContent = 'failed: ' + e.failure;
      box.append(name, facts);
      return box;
    }
    box.href = e.page;
    box.title = e.caption || '';
    const img = document.createElement('img');
    img.loading = 'lazy';
    img.decoding = 'async';
    img.alt = '';
    img.width = Math.ceil(e.width / 2);
    img.height = Math.ceil(e.height / 2);
    img.src = e.thumbnail;
    facts.textContent = e.windows.length + ' windows, ' + e.buttons + ' buttons'
      + (e.mascot ? ', mascot' : '') + ', ' + e.findings + ' findings';
    box.append(img, name, facts);
    return box;
  }

  let shown = [];
  let drawn = 0;
  function drawMore() {
    const part = document.createDocumentFragment();
    const end = Math.min(shown.length, drawn + PAGE);
    for (; drawn < end; drawn++) part.appendChild(card(shown[drawn]));
    $('grid').appendChild(part);
  }

  function update() {
    const want = {
      text: $('search').value.trim().toLowerCase(),
      window: $('facet-window').value,
      buttons: $('facet-buttons').value,
      mascot: $('facet-mascot').value,
      findings: $('facet-findings').value,
      form: $('facet-form').value,
    };
    shown = entries.filter((e) => matches(e, want)).sort(ORDERS[$('sort').value] || byName);
    drawn = 0;
    $('grid').replaceChildren();
    drawMore();
    $('count').textContent = shown.length + ' of ' + entries.length;
  }

  const observer = new IntersectionObserver((seen) => {
    if (!seen.some((s) => s.isIntersecting) || drawn >= shown.length) return;
    drawMore();
    // Still in view on a tall window: looked at again, it draws the next page.
    observer.unobserve($('more'));
    observer.observe($('more'));
  }, { rootMargin: '800px' });
  observer.observe($('more'));
  $('search').addEventListener('input', update);
  for (const id of ['facet-window', 'facet-buttons', 'facet-mascot', 'facet-findings', 'facet-form',
    'sort']) $(id).addEventListener('change', update);
  update();
})();
)js";

// The names are the ones the page itself links to, so gallery.css and gallery.js can't be renamed
// here alone. index.js has no row, as it holds a site's own entries and not a fixed text.
constexpr GalleryPageFile kFiles[] = {
    {"index.html", kIndex}, {"gallery.css", kStyle}, {"gallery.js", kScript}};

}  // namespace

// The table and its texts are constants that last as long as the program, so the span and the
// views in it can be kept.
std::span<const GalleryPageFile> GalleryPageFiles() { return kFiles; }

std::string GalleryPageText(const GalleryPageFile& file) {
    // A copy, because the nonce is replaced in place: the constant keeps its placeholder, and each
    // call starts from it again.
    std::string text(file.Text);
    // The page is known by its first characters and not by its name. kIndex must therefore begin
    // with the doctype right after the opening of its raw string; a line feed or comment before it
    // would leave the placeholder in the site. The style sheet and the script hold no nonce and
    // pass through unchanged.
    if (text.starts_with("<!DOCTYPE")) RenewPageNonce(text);
    return text;
}

}  // namespace quillon
