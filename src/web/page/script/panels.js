// The page's words and the panels beside the scene: the labels in the chosen language,
// the messages, the list of windows and the file check's findings.
const $ = (id) => document.getElementById(id);

const Panels = (() => {
  // The report's columns: a finding's kind, file, line and facts.
  const REPORT_COLUMNS = 4;
  // The module's texts by name (a run of items as a list); '' where the language has none.
  let texts = {};
  let skinName = '';

  // The text an element names ("SetItems.2": the third of a run), or the fallback.
  function text(name, fallback) {
    const [key, index] = name.split('.');
    const t = index === undefined ? texts[key] : (texts[key] || [])[Number(index)];
    return t || fallback;
  }

  function applyTexts() {
    texts = Core.texts();
    for (const element of document.querySelectorAll('[data-text]')) {
      if (!element.dataset.fallback) element.dataset.fallback = element.textContent;
      element.textContent = text(element.dataset.text, element.dataset.fallback);
    }
    const title = text('ApplicationTitle', 'Quillon');
    document.title = skinName ? title + ' - ' + skinName : title;
    const header = $('findings').tHead.rows[0];
    header.textContent = '';
    const columns = texts.ReportColumns && texts.ReportColumns.length
      ? texts.ReportColumns : header.dataset.fallback.split('|');
    for (let i = 0; i < REPORT_COLUMNS; i++) {
      const th = document.createElement('th');
      th.textContent = columns[i] || '';
      header.appendChild(th);
    }
  }

  // Fills the list of the language file's languages and shows the one wanted, else the
  // default one, else the first; without a language file, the designed texts.
  function fillLanguages(wanted) {
    const select = $('language');
    const names = Core.languages();
    const known = Core.facts().languages;
    select.textContent = '';
    for (const name of names) {
      const option = document.createElement('option');
      option.value = option.textContent = name;
      select.appendChild(option);
    }
    select.hidden = names.length === 0;
    if (names.includes(wanted)) select.value = wanted;
    else if (names.length) select.value = names.includes(known.default) ? known.default : names[0];
    Core.setLanguage(select.value || known.designed);
    applyTexts();
  }

  function setSkinName(name) {
    skinName = name;
    $('skin-name').textContent = name;
  }

  function clearMessages() {
    $('messages').textContent = '';
  }

  function say(message) {
    const p = document.createElement('p');
    p.textContent = message;
    $('messages').appendChild(p);
  }

  // Says what a call that failed said; true when it did not fail.
  function said(failure) {
    if (failure) say(failure);
    return !failure;
  }

  function fillWindows() {
    const box = $('windows');
    box.textContent = '';
    for (const entry of Core.windows()) {
      if (entry.window < 0) {
        box.appendChild(document.createElement('hr'));
        continue;
      }
      const label = document.createElement('label');
      const input = document.createElement('input');
      input.type = 'checkbox';
      input.checked = entry.visible;
      input.dataset.window = entry.window;
      input.addEventListener('change', () => {
        said(Core.showWindow(entry.window, input.checked));
        Scene.paintChanged();
      });
      label.append(input, ' ' + entry.name);
      box.appendChild(label);
    }
  }

  function fillFindings() {
    const body = $('findings').tBodies[0];
    body.textContent = '';
    for (const f of Core.findings()) {
      const row = body.insertRow();
      for (const cell of [f.kind, f.file, f.place, f.facts]) row.insertCell().textContent = cell;
      if ($('file-check').checked && f.message) say(f.message);
    }
  }

  // Says beside the skin's name what the page left out of its folder.
  function showLeftOut(left) {
    $('left-out').textContent = Core.leftOut(left.unread, left.deep, left.many);
  }

  return {
    text, applyTexts, fillLanguages, setSkinName, clearMessages, say, said, fillWindows,
    fillFindings, showLeftOut,
    messages: () => Array.from($('messages').children, (p) => p.textContent),
  };
})();
