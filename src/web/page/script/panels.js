// The page's words and the panels beside the scene: the labels in the chosen language,
// the messages, the list of windows and the file check's findings.
const $ = (id) => document.getElementById(id);

const Panels = (() => {
  // The report's columns: a finding's kind, file, line and facts.
  const REPORT_COLUMNS = 4;
  // The module's texts by name (a run of items as a list); '' where the language has none.
  let texts = {};
  let skinName = '';
  const exportedTitle = $('skin-heading') ? document.title : '';

  // The text an element names ("SetItems.2": the third of a run), or the fallback.
  function text(name, fallback) {
    const [key, index] = name.split('.');
    const t = index === undefined ? texts[key] : (texts[key] || [])[Number(index)];
    return t || fallback;
  }

  // A text with its "%1" and "%2" filled in.
  function fill(template, first, second) {
    return template.replace('%1', first).replace('%2', second === undefined ? '' : second);
  }

  // What the page says without the folders it keeps its copies in, which mean nothing to
  // the user: "/skin/a.bmp" is the skin's "a.bmp", "/given/x.jpg" the file "x.jpg" given.
  function shownPaths(said) {
    return String(said).replace(/(^|[\s"'=(·:])\/(?:skin|given)\//g, '$1');
  }

  // A heading shows a menu item's words without the dots that say a dialog follows.
  const withoutDots = (t) => t.replace(/(\.\.\.|…)\s*$/, '');

  function applyTexts() {
    texts = Core.texts();
    for (const element of document.querySelectorAll('[data-text]')) {
      if (!element.dataset.fallback) element.dataset.fallback = element.textContent;
      const t = text(element.dataset.text, element.dataset.fallback);
      element.textContent = 'heading' in element.dataset ? withoutDots(t) : t;
    }
    for (const element of document.querySelectorAll('[data-label]')) {
      if (!element.dataset.labelFallback) element.dataset.labelFallback = element.getAttribute('aria-label');
      const fallbacks = element.dataset.labelFallback.split(' · ');
      element.setAttribute('aria-label', element.dataset.label.split(' ')
        .map((name, i) => text(name, fallbacks[i] || fallbacks[0])).join(' · '));
    }
    const title = text('ApplicationTitle', 'Quillon');
    // An exported page keeps the title its export gave it while it shows its own skin.
    const own = exportedTitle && window.QuillonExport && skinName === window.QuillonExport.manifest.skin;
    document.title = own ? exportedTitle : skinName ? title + ' - ' + skinName : title;
    document.documentElement.lang = Core.languageTag();
    const header = $('findings').tHead.rows[0];
    header.textContent = '';
    const columns = texts.ReportColumns && texts.ReportColumns.length
      ? texts.ReportColumns : header.dataset.fallback.split('|');
    for (let i = 0; i < REPORT_COLUMNS; i++) {
      const th = document.createElement('th');
      th.textContent = columns[i] || '';
      header.appendChild(th);
    }
    // What is said already is said again in the new words.
    for (const p of $('messages').children) {
      if (p.sayIt) p.firstChild.textContent = p.sayIt();
    }
    const dismiss = text('DismissMessage', 'Dismiss');
    for (const button of $('messages').querySelectorAll('button')) button.textContent = dismiss;
    showHint();
  }

  // The empty page says how to open a skin.
  function showHint() {
    const hint = $('hint');
    hint.hidden = !!skinName || !!window.QuillonExport;
    hint.textContent = fill(text('EmptyStart', 'To open a skin, choose %1 or drop the skin\'s folder on this window'),
      '“' + text('OpenItem', 'Open...') + '”');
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

  function clearMessages(group) {
    for (const p of Array.from($('messages').children)) {
      if (group === undefined || p.group === group) p.remove();
    }
  }

  // Says a message: a text, or a function that words it in the current language, said again
  // when the language changes. Each can be dismissed.
  function say(message, group) {
    const p = document.createElement('p');
    const words = document.createElement('span');
    const sayIt = typeof message === 'function' ? message : null;
    words.textContent = shownPaths(sayIt ? sayIt() : message);
    const dismiss = document.createElement('button');
    dismiss.type = 'button';
    dismiss.className = 'button';
    dismiss.textContent = text('DismissMessage', 'Dismiss');
    dismiss.addEventListener('click', () => p.remove());
    p.append(words, dismiss);
    p.sayIt = sayIt && (() => shownPaths(sayIt()));
    p.group = group;
    $('messages').appendChild(p);
  }

  // Says what a call that failed said; true when it did not fail.
  function said(failure) {
    if (failure) say(failure);
    return !failure;
  }

  // The windows of the skin shown, none while no skin is drawn.
  function fillWindows(none) {
    const box = $('windows');
    box.textContent = '';
    for (const entry of none ? [] : Core.windows()) {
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
      // Named within the View list, apart from the toolbar's box of the same word.
      input.setAttribute('aria-label', withoutDots(text('ViewMenu', 'View')) + ' \u00b7 ' + entry.name);
      label.append(input, ' ' + entry.name);
      box.appendChild(label);
    }
  }

  // The report of the file check; with File check on, its findings are also said, once
  // each, as statements: the page asks nothing (the window's question to go on is left off).
  function fillFindings(none) {
    const body = $('findings').tBodies[0];
    body.textContent = '';
    clearMessages('findings');
    const findings = none ? [] : Core.findings();
    for (const f of findings) {
      const row = body.insertRow();
      for (const cell of [f.kind, f.file, shownPaths(f.place), shownPaths(f.facts)]) row.insertCell().textContent = cell;
    }
    if (!$('file-check').checked) return;
    findings.forEach((f, i) => {
      if (!f.message) return;
      say(() => {
        const message = (Core.findings()[i] || f).message.split('\n');
        const question = text('GoOnChecking', '');
        while (message.length && (message[message.length - 1] === '' || message[message.length - 1] === question)) message.pop();
        return message.join('\n');
      }, 'findings');
    });
  }

  // Says beside the skin's name what the page left out of its folder.
  function showLeftOut(left) {
    $('left-out').textContent = Core.leftOut(left.unread, left.deep, left.many);
  }

  return {
    text, fill, shownPaths, applyTexts, fillLanguages, setSkinName, clearMessages, say, said,
    fillWindows, fillFindings, showLeftOut, showHint,
    messages: () => Array.from($('messages').children, (p) => p.firstChild.textContent),
  };
})();
