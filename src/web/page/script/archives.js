// Skins as they travel: the list of the skins an archive holds when it holds several, and
// the clean archive of the skin shown, which the page hands over as a download.
const Archives = (() => {
  // Lists the skins of the archive shown, the one shown chosen; no list for an archive of
  // one skin, or for a folder. chosen: the folder shown ('' for none yet).
  function showSkins(skins, chosen) {
    const select = $('archive-skins');
    select.textContent = '';
    select.hidden = skins.length < 2;
    if (select.hidden) return;
    if (!chosen) {
      const prompt = document.createElement('option');
      prompt.value = '';
      prompt.dataset.text = 'PageChooseSkin';
      prompt.dataset.fallback = 'Choose a skin';
      prompt.textContent = Panels.text('PageChooseSkin', 'Choose a skin');
      prompt.disabled = true;
      select.appendChild(prompt);
    }
    for (const skin of skins) {
      const option = document.createElement('option');
      option.value = option.textContent = skin;
      select.appendChild(option);
    }
    select.value = chosen;
  }

  // The clean archive of the skin shown, as quillon --pack makes it: {name, bytes}, or
  // {message} when it is not made (nothing shown, names), with asks when the message asks
  // whether to pack a skin with findings.
  // folder: the name of the folder the skin was opened from, which the module's copy of it
  // does not keep; '' for an archive, whose skin the module names itself.
  function pack(folder, force) {
    const packed = Core.pack(folder, !!force);
    return packed.message ? packed : { name: packed.wrapper + '.zip', bytes: packed.bytes };
  }

  // Saves the archive through the browser's download of a blob.
  function save(packed) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([packed.bytes], { type: 'application/zip' }));
    link.download = packed.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // The clean archive is offered for a skin shown.
  function setPackable(on) {
    $('download-pack').disabled = !on;
  }

  return { showSkins, pack, save, setPackable };
})();
