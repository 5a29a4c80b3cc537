/*
 * Builds, as one string, the JavaScript of a page that searches page titles in the browser and,
 * when asked, the pages' text too. The script is kept in constant pieces, some cut in the middle
 * of an object literal, so they only make a program when joined in the order that SearchPageScript
 * uses. In the browser, loaded data files call window.sarnabySearchData, takeData turns their
 * lines into page objects merged into the sorted array order, found puts the matching pages into
 * buckets, and show draws the first of them. TextSearch puts its own versions over several of
 * these functions, so it has to run before ScriptEnd starts the search.
 */
#include "searchpage/SearchPageScript.h"

namespace sarnaby::searchpage {

namespace {

// The title search. Reads from the body: data-files (the names of the data files, parted by
// blanks), data-shards (the shard of each file, one letter per file: searchpage/SearchData.h),
// data-base (the address that page paths are joined to; empty for addresses relative to the page).
// A page over several trees gives data-bases (each tree's base) and data-file-bases (the number
// of the base of each file) in place of data-base.
constexpr std::string_view ScriptStart = R"JS((function () {
  'use strict';
  var PageStep = 50;
  // Where a query word matches: 0 a whole word of the title, 1 the start of one, 2 elsewhere in
  // the title, 3 the file name, 4 the path.
  var WordPlaces = 5, NoMatch = WordPlaces;
  // A result's bucket: redirects after all other pages, then a leading name that is the whole
  // query, then a page in the reader's language (or in none), then the weakest word's place,
  // then a page in a folder named by a query word (the main page of a module, say).
  var Buckets = 2 * 2 * 2 * WordPlaces * 2;
  var LeadingNameEnd = / in | - | \u2014 | \| |: /;
  var NoLanguage = '\x04';
  var body = document.body;
  var base = body.getAttribute('data-base') || '';
  var bases = (body.getAttribute('data-bases') || '').split(' ').filter(Boolean);
  var fileBases = (body.getAttribute('data-file-bases') || '').split(' ');
  var files = (body.getAttribute('data-files') || '').split(' ').filter(Boolean);
  var fileCount = files.length;
  var shards = body.getAttribute('data-shards') || '';
  var OtherShard = '*';
  var box = document.getElementById('q');
  var kindBox = document.getElementById('kind');
  // The kinds' names in the page's language, as its choice of kind shows them.
  var Kinds = {};
  Array.prototype.forEach.call(kindBox.options, function (option) {
    if (option.value) { Kinds[option.value] = option.textContent; }
  });
  var list = document.getElementById('results');
  var status = document.getElementById('count');
  var more = document.getElementById('more');
  // The texts of the count line in the page's language, which the page gives as data: %1 the
  // number of pages found.
  function said(name, count) {
    return (status.getAttribute('data-' + name) || '').replace('%1', count);
  }
  var order = [];
  var loaded = 0;
  var shown = PageStep;
  var decoder = document.createElement('textarea');

  // Lower case without accents; compatibility forms (ligatures, full-width letters) as their
  // plain letters, and the sharp s as "ss".
  function fold(text) {
    text = text.toLowerCase();
    if (/[^\x00-\x7f]/.test(text)) {
      text = text.normalize('NFKD').replace(/[\u0300-\u036f]/g, '').replace(/\u00df/g, 'ss');
    }
    return text;
  }
  var Separators = /[_\-.:\/]/g;
  function joined(text) { return fold(text).replace(Separators, ''); }
  // Folded text as the words of a query, separators left out, joined by one blank.
  function phrase(folded) { return folded.replace(Separators, '').trim().split(/\s+/).join(' '); }
  function htmlText(html) {
    if (html.indexOf('&') < 0) { return html; }
    decoder.innerHTML = html; // a textarea parses no markup: the entities only
    return decoder.value;
  }
  function primaryLanguage(tag) { return tag.trim().toLowerCase().split(/[-_\s]/)[0]; }
  var readersLanguages = Object.create(null);
  (navigator.languages && navigator.languages.length ? navigator.languages :
    [navigator.language || '']).forEach(function (tag) {
    readersLanguages[primaryLanguage(tag)] = true;
  });
  function inReadersLanguage(tag) {
    return tag === '' || readersLanguages[primaryLanguage(tag)] === true;
  }
  function unescaped(path) {
    if (path.indexOf('%') < 0) { return path; }
    try { return decodeURIComponent(path); } catch (e) { return path; }
  }

  function comparePages(a, b) {
    return a.title.length - b.title.length || (a.path < b.path ? -1 : a.path > b.path ? 1 : 0);
  }
  function merged(one, two) {
    var out = [], i = 0, j = 0;
    while (i < one.length && j < two.length) {
      out.push(comparePages(one[i], two[j]) <= 0 ? one[i++] : two[j++]);
    }
    while (i < one.length) { out.push(one[i++]); }
    while (j < two.length) { out.push(two[j++]); }
    return out;
  }

  function takeData(text, base) {
    var lines = text.split('\n'), added = [], dir = null, minutes = 0, targetStart = '';
    for (var i = 0; i < lines.length; ++i) {
      if (lines[i] === '') { continue; }
      var f = lines[i].split('\t');
      if (f[0].charAt(0) === '/') {
        var path = f[0].slice(1);
        dir = {path: path, key: joined(unescaped(path)), titleEnd: f[1] || '', nameEnd: f[2] || '',
          language: htmlText(f[3] || '')};
        continue;
      }
      if (!dir) { continue; }
      var name = f[0], title = f[1] || '', titleEnd = dir.titleEnd;
      if (title.charAt(0) === '\x03') { title = title.slice(1); titleEnd = ''; }
      if (title === '\x01') { title = name; }
      else if (title === '\x02') { title = name.slice(name.lastIndexOf('.') + 1); }
      name += dir.nameEnd;
      title = htmlText(title + titleEnd);
      if (f[3]) { minutes = parseInt(f[3], 36); }
      var shownName = unescaped(name), folded = fold(title);
      var leadEnd = title.search(LeadingNameEnd);
      var language = !f[5] ? dir.language : f[5] === NoLanguage ? '' : htmlText(f[5]);
      var target = f[6] || '', redirect = '';
      if (target) {
        var endsWithName = target.slice(-1) === '\x01';
        if (endsWithName) { target = target.slice(0, -1); }
        targetStart = target === '\x02' ? targetStart : htmlText(target);
        redirect = targetStart + (endsWithName ? shownName : '');
      }
      added.push({
        title: title, path: dir.path + name, base: base, shownPath: unescaped(dir.path) + shownName,
        size: parseInt(f[2] || '0', 36), minutes: minutes, kind: f[4] || 'T',)JS";

// The forms of a page's title that a query word is looked for in.
constexpr std::string_view TitleForms = R"JS(
        words: folded.replace(Separators, ' '), flat: folded.replace(Separators, ''),)JS";

// The cut for lead is looked up in the unfolded title and the slice folded afterwards, because
// folding can change the length (the sharp s becomes "ss") and an index from one form would not
// fit the other. For "Read_Dir in std::fs" the pattern matches at 8, so lead is "readdir"; a title
// without such a mark gives its whole text. phrase drops separators as queryWords does, so the
// query "read_dir" equals it in bucketOf. The last field has no comma after it, since either
// PageNumber, which begins with one, or the closing brace of ScriptMiddle follows.
constexpr std::string_view PageEnd = R"JS(
        name: joined(shownName), dir: dir.key,
        lead: phrase(leadEnd < 0 ? folded : fold(title.slice(0, leadEnd))),
        native: inReadersLanguage(language), redirect: redirect)JS";

// With the text data, the title's words in one string (titleWordPlace of TextSearch).
constexpr std::string_view TextTitleForms = R"JS(
        titleWords: ' ' + folded.replace(Separators, '') + ' ' + folded.replace(Separators, ' ') + ' ',)JS";

// The page's number, with the text data: the number its tree's text data names it by; its
// tree, the base of the file that gives it on a page over several trees; and the key of its
// hits, which tells it from the pages of other trees. The fields that the text search sets
// later start here too, so that every page keeps one shape and the loops over all pages stay
// fast.
constexpr std::string_view PageNumber = R"JS(,
        number: f[7] ? parseInt(f[7], 36) : -1,
        tree: bases.length > 0 ? +fileBases[fileLoading] || 0 : 0,
        key: f[7] ? hitKey(bases.length > 0 ? +fileBases[fileLoading] || 0 : 0, parseInt(f[7], 36)) : -1,
        item: null, bucket: 0, mark: 0, score: 0)JS";

// Begins by closing the object and the push call that ScriptStart opened. merged relies on both
// arrays being sorted by comparePages, which is why added is sorted first. bucketOf packs its
// tests into one number, the weightiest first: with five word places, a native page that is no
// redirect, has the query as its lead, matches at place 0 and lies in no folder of a query word
// gets ((0 + 0 + 0) * 5 + 0) * 2 + 1 = 1, and the worst page gets (7 * 5 + 4) * 2 + 1 = 79, the
// last of the 80 buckets. Within a bucket the order of the pool stays, so shorter titles come
// first.
constexpr std::string_view ScriptMiddle = R"JS(
      });
    }
    added.sort(comparePages);
    order = merged(order, added);
  }

  // How Word stands in Text, from From on: 0 as a whole word, 1 at a word's start, 2 inside one.
  function placeIn(text, word, from) {
    var place = 2;
    for (var at = text.indexOf(word, from); at >= 0; at = text.indexOf(word, at + 1)) {
      if (at === 0 || text.charCodeAt(at - 1) === 32) {
        var end = at + word.length;
        if (end === text.length || text.charCodeAt(end) === 32) { return 0; }
        place = 1;
      }
    }
    return place;
  }
  // Every match in the title holds the word in the title without separators, so one look
  // there rules out the title, or finds where to go on; a word is whole in either form of it.
  function wordPlace(page, word) {
    var at = page.flat.indexOf(word);
    if (at < 0) {
      return page.name.indexOf(word) >= 0 ? 3 : page.dir.indexOf(word) >= 0 ? 4 : NoMatch;
    }
    return Math.min(placeIn(page.flat, word, at), placeIn(page.words, word, 0));
  }
  function weakestPlace(page, words) {
    var place = 0;
    for (var i = 0; i < words.length && place < NoMatch; ++i) {
      place = Math.max(place, wordPlace(page, words[i]));
    }
    return place;
  }
  function inFolderOfAWord(page, words) {
    for (var i = 0; i < words.length; ++i) {
      if (page.dir.indexOf(words[i]) >= 0) { return true; }
    }
    return false;
  }
  function bucketOf(page, place, words, whole) {
    return (((page.redirect ? 4 : 0) + (page.lead === whole ? 0 : 2) + (page.native ? 0 : 1)) *
      WordPlaces + place) * 2 + (inFolderOfAWord(page, words) ? 0 : 1);
  }

  // The words of a query, separators left out; with Parted, split at ':' and '/' as well, so
  // that a path such as "std::fs::read" also finds "read in std::fs".
  function queryWords(query, parted) {
    return fold(query).split(parted ? /[\s:\/]+/ : /\s+/)
      .map(function (w) { return w.replace(Separators, ''); })
      .filter(function (w) { return w !== ''; });
  }
  // Each match of a word holds it whole, so a query that only adds to the last one (the next
  // keystroke) can only match pages that the last one matched: those alone are looked at.
  var last = {query: null, kind: null, size: -1, matches: []};
  function candidates(query, kind) {
    var narrower = last.query !== null && query.lastIndexOf(last.query, 0) === 0 &&
      kind === last.kind && order.length === last.size;
    return narrower ? last.matches : order;
  }
  function found(query, kind) {
    var words = queryWords(query, false), buckets = [], matches = [], i;
    if (words.length === 0) { return null; }
    for (i = 0; i < Buckets; ++i) { buckets.push([]); }
    var parts = /[:\/]/.test(query) ? queryWords(query, true) : null;
    var whole = words.join(' '), pool = candidates(query, kind);
    for (i = 0; i < pool.length; ++i) {
      var page = pool[i];
      if (kind && page.kind !== kind) { continue; }
      var place = weakestPlace(page, words);
      if (place === NoMatch && parts) { place = weakestPlace(page, parts); }
      if (place < NoMatch) {
        buckets[bucketOf(page, place, words, whole)].push(page);
        matches.push(page);
      }
    }
    last = {query: query, kind: kind, size: order.length, matches: matches};
    return [].concat.apply([], buckets);
  }

  function two(n) { return (n < 10 ? '0' : '') + n; }
  function dateText(minutes) {
    var day = new Date(Math.round((minutes / 1440 - 25569) * 86400000));
    return day.getUTCFullYear() + '-' + two(day.getUTCMonth() + 1) + '-' + two(day.getUTCDate()) +
      ' ' + two(day.getUTCHours()) + ':' + two(day.getUTCMinutes());
  }
  // As the index pages show sizes: binary units, one decimal, a tie to the even tenth.
  function readableSize(bytes) {
    if (bytes < 1024) { return bytes + ' B'; }
    var units = ['KiB', 'MiB', 'GiB', 'TiB', 'PiB', 'EiB'], value = bytes / 1024, unit = 0;
    while (value >= 1023.95 && unit + 1 < units.length) { value /= 1024; unit++; }
    var tenths = Math.floor(value * 10), rest = value * 10 - tenths;
    if (rest > 0.5 || (rest === 0.5 && tenths % 2 === 1)) { tenths++; }
    return (tenths / 10).toFixed(1) + ' ' + units[unit];
  }
  function cell(parent, className, text) {
    var span = document.createElement('span');
    span.className = className;
    span.textContent = text;
    parent.appendChild(span);
  }
  function resultItem(page) {
    if (page.item) { return page.item; }
    var item = page.item = document.createElement('li');
    var link = document.createElement('a');
    link.href = page.base ? page.base + page.path : './' + page.path;
    link.textContent = page.title;
    item.appendChild(link);
    if (page.redirect) { cell(item, 'redirect', '\u2192 ' + page.redirect); }
    cell(item, 'path', page.shownPath);
    cell(item, 'kind', Kinds[page.kind] || page.kind);
    cell(item, 'size', readableSize(page.size));
    cell(item, 'date', dateText(page.minutes));
    return item;
  }
  // The list becomes Items, each result's item kept where it stays, so that an answer that more
  // data changes leaves the results above the new ones (and the pointer and focus on them) be.
  function showItems(items) {
    var kept = new Set(items);
    for (var child = list.firstChild; child;) {
      var next = child.nextSibling;
      if (!kept.has(child)) { list.removeChild(child); }
      child = next;
    }
    var at = list.firstChild;
    for (var i = 0; i < items.length; ++i) {
      if (items[i] === at) { at = at.nextSibling; } else { list.insertBefore(items[i], at); }
    }
  }
  function show() {
    clearTimeout(update);
    update = null;
    var results = found(box.value, kindBox.value);
    var count = results ? Math.min(shown, results.length) : 0;
    showItems(results ? results.slice(0, count).map(resultItem) : []);
    more.hidden = !results || results.length <= count;
    var loading = loaded < fileCount;
    status.textContent = !results || results.length === 0 ?
      (loading ? said('loading') : results ? said('none') : '') :
      said((loading ? 'so-far-' : 'found-') + (results.length === 1 ? 'one' : 'many'),
        results.length);
  }

  function addressOfQuery() {
    return '#q=' + encodeURIComponent(box.value) +
      (kindBox.value ? '&kind=' + encodeURIComponent(kindBox.value) : '');
  }
  function keepQuery() {
    try { history.replaceState(null, '', addressOfQuery()); }
    catch (e) { location.replace(addressOfQuery()); }
  }
  function readQuery() {
    var parts = location.hash.slice(1).split('&');
    box.value = '';
    kindBox.value = '';
    for (var i = 0; i < parts.length; ++i) {
      var eq = parts[i].indexOf('=');
      var value = eq < 0 ? '' : unescaped(parts[i].slice(eq + 1).replace(/\+/g, ' '));
      var key = parts[i].slice(0, eq);
      if (key === 'q') { box.value = value; }
      if (key === 'kind' && Kinds[value]) { kindBox.value = value; }
    }
  }
  function changed() { shown = PageStep; keepQuery(); show(); }

  function links() { return list.getElementsByTagName('a'); }
  box.addEventListener('input', changed);
  kindBox.addEventListener('change', changed);
  box.addEventListener('keydown', function (event) {
    if (event.key === 'ArrowDown' && links().length > 0) {
      event.preventDefault();
      links()[0].focus();
    }
  });
  document.getElementById('search').addEventListener('submit', function (event) {
    event.preventDefault();
    if (links().length > 0) { location.href = links()[0].href; }
  });
  list.addEventListener('keydown', function (event) {
    var all = Array.prototype.slice.call(links());
    var at = all.indexOf(document.activeElement);
    if (event.key === 'ArrowDown' && at + 1 < all.length) {
      event.preventDefault();
      all[at + 1].focus();
    } else if (event.key === 'ArrowUp') {
      event.preventDefault();
      (at > 0 ? all[at - 1] : box).focus();
    } else if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey) {
      box.focus(); // typing goes on in the query
    }
  });
  more.addEventListener('click', function () { shown += PageStep; show(); });
  window.addEventListener('hashchange', function () { readQuery(); shown = PageStep; show(); });

  // The files load one at a time: the data that comes is that of the file last asked for.
  var fileLoading = -1;
  window.sarnabySearchData = function (text) {
    takeData(text, bases.length > 0 ? bases[+fileBases[fileLoading]] || '' : base);
  };

  // The files load one after another, first those that can hold the query's best results: the
  // shards of its words' first characters and that of other characters, which hold every page
  // whose leading name is the query. Its answer shows as soon as they are in; the rest updates
  // it as it comes, at most every UpdateEvery ms, and once all is in.
  var UpdateEvery = 100; // ms
  var update = null;
  var pending = files.map(function (name, n) { return n; });
  var done = files.map(function () { return false; });
  function shardOfText(text) {
    var c = text.charAt(0);
    return /[a-z0-9]/.test(c) ? c : OtherShard;
  }
  function neededShards() {
    var needed = Object.create(null);
    needed[OtherShard] = true;
    queryWords(box.value, false).forEach(function (word) { needed[shardOfText(word)] = true; });
    return needed;
  }
  function isNeeded(n, needed) { return needed[shards.charAt(n)] === true; }
  function neededIn() {
    var needed = neededShards();
    return done.every(function (isDone, n) { return isDone || !isNeeded(n, needed); });
  }
  function nextFile() {
    var needed = neededShards();
    for (var i = 0; i < pending.length; ++i) {
      if (isNeeded(pending[i], needed)) { return pending.splice(i, 1)[0]; }
    }
    return pending.shift();
  }
  function fileDone(n) {
    var answeredBefore = neededIn();
    done[n] = true;
    ++loaded;
    if (loaded === fileCount || (!answeredBefore && neededIn())) {
      show();
    } else if (answeredBefore && update === null) {
      update = setTimeout(show, UpdateEvery);
    }
    loadNext();
  }
  function loadNext() {
    if (pending.length === 0) { return; }
    var n = fileLoading = nextFile();
    var script = document.createElement('script');
    script.src = files[n];
    script.onload = script.onerror = function () { fileDone(n); };
    document.head.appendChild(script);
  }
)JS";

// The search over the pages' text, which takes the place of some of the title search's
// functions. Reads from the body: data-words, data-word-starts, data-records and data-pages
// (searchpage/SearchPage.h), with data-word-bases, data-record-bases and data-delta-bases on a
// page over several trees, whose text data each tree keeps as its own page would, its page
// numbers its own; the data's format is in searchpage/SearchTextData.h.
constexpr std::string_view TextSearch = R"JS(  PageStep = 20;
  shown = PageStep;
  // Places of a word after those of the title: a whole word of the text (title, headings,
  // body), the start of one, and one letter off.
  var TextWhole = 5, TextStart = 6, TextTypo = 7;
  WordPlaces = 8;
  NoMatch = WordPlaces;
  Buckets = 2 * 2 * 2 * WordPlaces * 2;
  var MinTextQuery = 3, MinTypoWord = 5, K1 = 1.2;
  var PagesPerRecordFile = 64, WeightSteps = 8;
  function listOf(name) { return (body.getAttribute(name) || '').split(' ').filter(Boolean); }
  // The text data of each tree: its word files with the first word of each, its record files,
  // its number of pages and its delta, whose lines stand for the word files' lines of their
  // words; of each word file loaded its lines as [word, pages], and by page number the
  // descriptions, once their record file is in.
  var TreeCount = Math.max(bases.length, 1);
  var pageCounts = listOf('data-pages'), pageCount = 0;
  var trees = [];
  for (var t = 0; t < TreeCount; ++t) {
    trees.push({wordFiles: [], wordStarts: [''], recordFiles: [], fileWords: [], descriptions: [],
      delta: {file: '', loaded: true, lines: [], of: Object.create(null)}});
    pageCount += parseInt(pageCounts[t] || '0', 10);
  }
  // Each file that the body names in Name, with the tree that BasesName gives it.
  function eachOfTree(name, basesName, take) {
    var treeOf = listOf(basesName);
    listOf(name).forEach(function (file, n) { take(trees[+treeOf[n] || 0], file); });
  }
  var allStarts = listOf('data-word-starts');
  eachOfTree('data-words', 'data-word-bases', function (tree, file) {
    if (tree.wordFiles.length > 0) { tree.wordStarts.push(allStarts.shift()); }
    tree.wordFiles.push(file);
  });
  eachOfTree('data-records', 'data-record-bases', function (tree, file) {
    tree.recordFiles.push(file);
  });
  eachOfTree('data-words-delta', 'data-delta-bases', function (tree, file) {
    tree.delta.file = file;
    tree.delta.loaded = false;
  });
  var anyWordFile = listOf('data-words').length > 0;
  // A page's hits by the number of its tree's text data and its tree.
  function hitKey(tree, number) { return number * TreeCount + tree; }
  // The tree whose data the script running now gives.
  function treeOfScript() {
    var script = document.currentScript;
    return trees[script ? +script.getAttribute('data-tree') || 0 : 0];
  }
  var wordFilesLoaded = 0;
  var requested = Object.create(null);

  // The words of a text as searchpage/SearchWords.h gives them.
  var WordRun = /[\p{L}\p{M}\p{N}]+/gu, NotInCompound = /[^\p{L}\p{M}\p{N}_\-.:\/]+/u;
  function isCjk(c) {
    return (c >= 0x3040 && c <= 0x30ff) || (c >= 0x3400 && c <= 0x4dbf) ||
      (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xf900 && c <= 0xfaff) ||
      (c >= 0x20000 && c <= 0x3ffff);
  }
  function addRunWords(run, words) {
    var chars = Array.from(run);
    for (var start = 0, end; start < chars.length; start = end) {
      var cjk = isCjk(chars[start].codePointAt(0));
      for (end = start; end < chars.length && isCjk(chars[end].codePointAt(0)) === cjk; ++end) {}
      if (!cjk || end - start === 1) { words.push(chars.slice(start, end).join('')); continue; }
      for (var i = start; i + 1 < end; ++i) { words.push(chars[i] + chars[i + 1]); }
    }
  }
  function textWords(text, compounds) {
    var words = [];
    fold(text).split(NotInCompound).forEach(function (stretch) {
      var runs = stretch.match(WordRun) || [];
      runs.forEach(function (run) { addRunWords(run, words); });
      if (compounds && runs.length > 1) { addRunWords(runs.join(''), words); }
    });
    return words;
  }
  window.sarnabyTextWords = textWords;

  function fileOfWord(tree, word) {
    var wordStarts = tree.wordStarts, low = 0, high = wordStarts.length - 1;
    while (low < high) {
      var mid = (low + high + 1) >> 1;
      if (wordStarts[mid] <= word) { low = mid; } else { high = mid - 1; }
    }
    return low;
  }
  // The word files that can hold words that begin with Start, [tree, number] each.
  function filesOfStart(start) {
    var files = [];
    trees.forEach(function (tree, t) {
      if (tree.wordFiles.length === 0) { return; }
      for (var n = fileOfWord(tree, start), last = fileOfWord(tree, start + '\uffff'); n <= last;
        ++n) {
        files.push([t, n]);
      }
    });
    return files;
  }
  window.sarnabySearchWords = function (text) {
    var tree = treeOfScript();
    var lines = text.split('\n').filter(Boolean).map(function (line) { return line.split('\t'); });
    if (lines.length > 0) { tree.fileWords[fileOfWord(tree, lines[0][0])] = lines; }
    ++wordFilesLoaded;
  };
  window.sarnabySearchDelta = function (text) {
    var delta = treeOfScript().delta;
    text.split('\n').filter(Boolean).forEach(function (line) {
      var fields = line.split('\t');
      delta.lines.push(fields);
      delta.of[fields[0]] = fields;
    });
    delta.loaded = true;
    ++wordFilesLoaded;
  };
  window.sarnabySearchRecords = function (first, text) {
    var descriptions = treeOfScript().descriptions;
    var lines = text.split('\n').map(function (line) { return line.slice(line.indexOf('\t') + 1); });
    for (var i = 0; i + 1 < lines.length; ++i) {
      var line = lines[i];
      descriptions[first + i] = line.charAt(0) === '\x01' ? lines[parseInt(line.slice(1), 10)] : line;
    }
  };
  // Loads the data file Name of the tree numbered Tree once, then shows the answer again.
  function request(name, tree) {
    if (requested[name]) { return; }
    requested[name] = true;
    ++fileCount;
    var script = document.createElement('script');
    script.setAttribute('data-tree', tree);
    script.src = name;
    script.onload = script.onerror = function () { ++loaded; show(); };
    document.head.appendChild(script);
  }
  // True when every one of Files is in; those that are not are asked for.
  function wordFilesIn(files) {
    var allIn = true;
    trees.forEach(function (tree, t) {
      if (!tree.delta.loaded) { allIn = false; request(tree.delta.file, t); }
    });
    files.forEach(function (file) {
      var tree = trees[file[0]];
      if (!tree.fileWords[file[1]]) { allIn = false; request(tree.wordFiles[file[1]], file[0]); }
    });
    return allIn;
  }

  // A word's pages, [number, weight] each (SearchTextData.h).
  var More = 'ABCDEFGHIJKLMNOPQRSTUVWXYZwxyz#%', Last = '0123456789abcdefghijklmnopqrstuv';
  function pagesOf(line) {
    if (line.pages) { return line.pages; }
    var text = line[1], pages = [], page = -1, value = 0;
    for (var i = 0; i < text.length; ++i) {
      var c = text.charAt(i), digit = More.indexOf(c);
      if (digit >= 0) { value = value * 32 + digit; continue; }
      value = value * 32 + Last.indexOf(c);
      page += Math.floor(value / WeightSteps) + 1;
      pages.push([page, value % WeightSteps]);
      value = 0;
    }
    return (line.pages = pages);
  }
  // Each page of the tree numbered Tree found for a query word: its best place and weight.
  function addPages(hits, line, place, tree) {
    pagesOf(line).forEach(function (p) {
      var key = hitKey(tree, p[0]), hit = hits.get(key);
      if (!hit) { hits.set(key, {place: place, weight: p[1]}); return; }
      hit.place = Math.min(hit.place, place);
      hit.weight = Math.max(hit.weight, p[1]);
    });
  }
  // Each line of Files and of the deltas, with the number of its tree.
  function eachWordOfFiles(files, take) {
    files.forEach(function (file) {
      var tree = trees[file[0]];
      (tree.fileWords[file[1]] || []).forEach(function (line) {
        if (!tree.delta.of[line[0]]) { take(line, file[0]); }
      });
    });
    trees.forEach(function (tree, t) {
      tree.delta.lines.forEach(function (line) { take(line, t); });
    });
  }
  // Kept while no word file comes in, for the next keystroke; never changed by their users.
  var termCache = {files: -1, of: Object.create(null)};
  function termHits(term) {
    if (termCache.files !== wordFilesLoaded) {
      termCache = {files: wordFilesLoaded, of: Object.create(null)};
    }
    return termCache.of[term] || (termCache.of[term] = termHitsNow(term));
  }
  function termHitsNow(term) {
    var hits = new Map();
    eachWordOfFiles(filesOfStart(term), function (line, tree) {
      if (line[0].lastIndexOf(term, 0) === 0) {
        addPages(hits, line, line[0] === term ? TextWhole : TextStart, tree);
      }
    });
    return hits;
  }
  // Pages in all of Maps, at their weakest place and least weight.
  function intersected(maps) {
    var out = new Map();
    maps[0].forEach(function (hit, page) {
      var place = hit.place, weight = hit.weight;
      for (var i = 1; i < maps.length; ++i) {
        var other = maps[i].get(page);
        if (!other) { return; }
        place = Math.max(place, other.place);
        weight = Math.min(weight, other.weight);
      }
      out.set(page, {place: place, weight: weight});
    });
    return out;
  }
  function oneLetterOff(a, b) {
    if (a === b || Math.abs(a.length - b.length) > 1 || a.slice(0, 2) !== b.slice(0, 2)) {
      return false;
    }
    var i = 2;
    while (i < a.length && a.charAt(i) === b.charAt(i)) { ++i; }
    if (a.length > b.length) { return a.slice(i + 1) === b.slice(i); }
    if (a.length < b.length) { return a.slice(i) === b.slice(i + 1); }
    return a.slice(i + 1) === b.slice(i + 1) ||
      (a.charAt(i) === b.charAt(i + 1) && a.charAt(i + 1) === b.charAt(i) &&
       a.slice(i + 2) === b.slice(i + 2));
  }
  function inAnyTitle(word) {
    return order.some(function (page) { return titleWordPlace(page, word) < NoMatch; });
  }
  // The pages of one query word, as the word files in so far give them; Typos as well when it
  // matches nothing else.
  function wordHits(token, key) {
    var parts = textWords(token, false);
    if (parts.length === 0) { return {hits: new Map(), terms: [], done: true, typos: false}; }
    var files = [];
    parts.forEach(function (part) { files = files.concat(filesOfStart(part)); });
    var whole = parts.length > 1 && textWords(key, false).length === 1;
    if (whole) { files = files.concat(filesOfStart(key)); }
    var done = wordFilesIn(files);
    var hits = intersected(parts.map(termHits));
    if (whole) {
      termHits(key).forEach(function (hit, page) { if (!hits.has(page)) { hits.set(page, hit); } });
    }
    var terms = whole ? parts.concat([key]) : parts, typos = false;
    if (done && hits.size === 0 && parts.length === 1 && key.length >= MinTypoWord &&
        !inAnyTitle(key)) {
      done = wordFilesIn(filesOfStart(key.slice(0, 2)));
      eachWordOfFiles(filesOfStart(key.slice(0, 2)), function (line, tree) {
        if (oneLetterOff(key, line[0])) {
          addPages(hits, line, TextTypo, tree);
          terms.push(line[0]);
        }
      });
      typos = true;
    }
    var idf = Math.log(1 + (pageCount - hits.size + 0.5) / (hits.size + 0.5));
    return {hits: hits, terms: terms, done: done, typos: typos, idf: idf};
  }
  // A CJK character counts as two letters: a pair of them is a word.
  function letterCount(text) {
    return Array.from(text).reduce(function (count, c) {
      return count + (isCjk(c.codePointAt(0)) ? 2 : 1);
    }, 0);
  }
  // What the text gives of each word of a query, by the word as queryWords gives it; null for
  // a query of titles alone.
  var textQuery = null;
  function textQueryOf(query) {
    if (letterCount(queryWords(query, false).join('')) < MinTextQuery || !anyWordFile) {
      return null;
    }
    var of = Object.create(null);
    fold(query).split(/\s+/).forEach(function (token) {
      var key = token.replace(Separators, '');
      if (key !== '' && !of[key]) { of[key] = wordHits(token, key); }
    });
    return of;
  }

  // A title's words, blank-separated, once with its separators left out and once with them as
  // blanks, so that a word's place there takes a few searches: a whole word of either form is
  // one between blanks, the start of one follows a blank. The same places as the title
  // search's wordPlace gives, which looks at each of the word's starts in two strings.
  var forms = {word: null, start: '', whole: ''};
  function formsOf(word) {
    if (forms.word !== word) { forms = {word: word, start: ' ' + word, whole: ' ' + word + ' '}; }
    return forms;
  }
  function titleWordPlace(page, word) {
    var title = page.titleWords;
    if (title.indexOf(word) < 0) {
      return page.name.indexOf(word) >= 0 ? 3 : page.dir.indexOf(word) >= 0 ? 4 : NoMatch;
    }
    var of = formsOf(word), at = title.indexOf(of.start);
    return at < 0 ? 2 : title.indexOf(of.whole, at) >= 0 ? 0 : 1;
  }
  wordPlace = function (page, word) {
    var place = titleWordPlace(page, word);
    var text = textQuery && textQuery[word];
    var hit = text && place > 0 ? text.hits.get(page.key) : undefined;
    return hit && hit.place < place ? hit.place : place;
  };
  var titleBucketOf = bucketOf;
  bucketOf = function (page, place, words, whole) {
    return (page.bucket = titleBucketOf(page, place, words, whole));
  };
  // A longer query matches only pages that the shorter one matched, as in the titles, while no
  // word file came in, the shorter one matched no word by a typo and both searched the text or
  // neither. Else it still matches only pages that the shorter one matched in their titles,
  // names or paths, and those that its words' text gives: those alone are looked at, in order.
  var lastText = {files: -1, typos: true, text: false};
  var titleCandidates = candidates, poolMark = 0, pageOfKey = [], numbered = 0;
  candidates = function (query, kind) {
    var titles = titleCandidates(query, kind);
    var narrower = lastText.files === wordFilesLoaded && !lastText.typos &&
      lastText.text === (textQuery !== null);
    return narrower || titles === order || textQuery === null ? titles : withTextHits(titles);
  };
  function withTextHits(pages) {
    if (numbered !== order.length) {
      order.forEach(function (page) { if (page.key >= 0) { pageOfKey[page.key] = page; } });
      numbered = order.length;
    }
    var mark = ++poolMark;
    pages.forEach(function (page) { page.mark = mark; });
    for (var key in textQuery) {
      textQuery[key].hits.forEach(function (hit, keyOfHit) {
        if (pageOfKey[keyOfHit]) { pageOfKey[keyOfHit].mark = mark; }
      });
    }
    return order.filter(function (page) { return page.mark === mark; });
  }
  function anyTypo() {
    for (var key in textQuery || {}) { if (textQuery[key].typos) { return true; } }
    return false;
  }
  // BM25 over the fields, whose weights the word files give with each page.
  function scoreOf(page) {
    var score = 0;
    for (var key in textQuery) {
      var hit = textQuery[key].hits.get(page.key);
      if (!hit) { continue; }
      var tf = Math.pow(2, hit.weight) / 4;
      score += textQuery[key].idf * tf * (K1 + 1) / (tf + K1);
    }
    return score;
  }
  var titleFound = found;
  found = function (query, kind) {
    textQuery = textQueryOf(query);
    var results = titleFound(query, kind);
    lastText = {files: wordFilesLoaded, typos: anyTypo(), text: textQuery !== null};
    return results && textQuery ? shownFirst(results, shown) : results;
  };
  // Results, which come bucket by bucket, with the first Count of them ranked within their
  // buckets by their scores, as a stable sort would; only the results shown need their order,
  // so the others keep theirs, and those of later buckets need no score.
  function shownFirst(results, count) {
    var out = [];
    for (var start = 0; start < results.length && out.length < count;) {
      var end = start;
      while (end < results.length && results[end].bucket === results[start].bucket) { ++end; }
      var bucket = results.slice(start, end);
      bucket.forEach(function (page) { page.score = scoreOf(page); });
      out = out.concat(bestOf(bucket, count - out.length));
      start = end;
    }
    return out.concat(results.slice(out.length));
  }
  // Pages with the Count highest scores first, ties in their order, then the others in theirs.
  function bestOf(pages, count) {
    var best = [];
    pages.forEach(function (page) {
      if (best.length === count && page.score <= best[count - 1].score) { return; }
      var at = best.length;
      while (at > 0 && best[at - 1].score < page.score) { --at; }
      best.splice(at, 0, page);
      if (best.length > count) { best.pop(); }
    });
    var chosen = new Set(best);
    return best.concat(pages.filter(function (page) { return !chosen.has(page); }));
  }

  // The description of a result, the query's words in it marked.
  function marked(word) {
    var folded = fold(word);
    for (var key in textQuery || {}) {
      var terms = textQuery[key].terms;
      for (var i = 0; i < terms.length; ++i) {
        var at = folded.indexOf(terms[i]);
        if (at === 0 || (at > 0 && isCjk(terms[i].codePointAt(0)))) { return true; }
      }
    }
    return false;
  }
  function describe(item, page) {
    var number = page.number;
    if (number === undefined || number < 0) { return; }
    var tree = trees[page.tree], text = tree.descriptions[number];
    if (text === undefined) {
      var file = tree.recordFiles[Math.floor(number / PagesPerRecordFile)];
      if (file) { request(file, page.tree); }
      return;
    }
    var shownFor = text + '\n' + box.value;
    if (item.describedFor === shownFor) { return; }
    item.describedFor = shownFor;
    var p = item.description;
    if (!p) { p = item.description = item.appendChild(document.createElement('p')); }
    p.className = 'description';
    p.textContent = '';
    var at = 0;
    text.replace(WordRun, function (word, start) {
      if (marked(word)) {
        p.appendChild(document.createTextNode(text.slice(at, start)));
        p.appendChild(document.createElement('mark')).textContent = word;
        at = start + word.length;
      }
      return word;
    });
    p.appendChild(document.createTextNode(text.slice(at)));
  }
  var titleResultItem = resultItem;
  resultItem = function (page) {
    var item = titleResultItem(page);
    describe(item, page);
    return item;
  };
)JS";

// Starts the search, and has to come last: by now the variables above hold their values and, with
// the text search, its functions stand in place of the title search's. readQuery goes first
// because both other calls read the box: show answers the query from the address, and nextFile
// picks the first data file by its words. show runs while order is still empty, so it gives the
// loading text, or the count line's other texts if the page names no files. loadNext loads one
// file, whose fileDone calls loadNext again until pending is empty.
constexpr std::string_view ScriptEnd = R"JS(  readQuery();
  show();
  loadNext();
})();
)JS";

} // namespace

// Joins the pieces into one script, without a script element around it. SearchText chooses between
// two programs: the title search alone, or the same with text search laid over it. The flag
// decides three things that belong together: which form of the title a page object holds, whether
// it has the fields of PageNumber, and whether TextSearch is there to read them. Changing one
// choice without the others leaves functions looking for fields that no page has. The result
// depends on the flag alone, as everything particular to a page is read in the browser from the
// attributes of its body.
std::string SearchPageScript(bool SearchText) {
    // The text so far ends inside the object that takeData pushes, after its kind field. takeData
    // carries state from line to line, so lines can't be reordered or parsed alone: a line that
    // starts with '/' sets dir for those after it, an empty date field keeps the last minutes, and
    // a target of \x02 repeats the last targetStart. After a folder line with path "std/fs/",
    // title end " - Rust" and name end ".html", the name "fn.read" with title \x02 gives the title
    // "read - Rust" and the path "std/fs/fn.read.html". The short title is cut from the name
    // before nameEnd is added, else it would be "html".
    std::string script(ScriptStart);
    // Exactly one of the two forms goes in, and each ends with the comma that PageEnd needs before
    // it. The title search's wordPlace reads words and flat; the text search's titleWordPlace
    // reads titleWords instead, so pages there don't carry the other two. Both give the same
    // place: for the title "std::fs" and the query word "fs", flat is "stdfs", where the word is
    // only inside, but words has "fs" between a blank and the end, so the place is 0. titleWords
    // is " stdfs std  fs ", whose outer blanks let a search for " fs " find the same whole word.
    script.append(SearchText ? TextTitleForms : TitleForms).append(PageEnd);
    // This test has to agree with the one that adds TextSearch below. The fields of PageNumber
    // call hitKey, which only TextSearch declares, so without it the first line with a page number
    // would stop takeData with an error. In the other direction, without these fields a page's key
    // would be undefined and no text hit would ever be found for it. hitKey can be named here,
    // ahead of its declaration, because function declarations hold in the whole enclosing
    // function, and TreeCount, which it uses, is set before ScriptEnd loads any data.
    if (SearchText) {
        // hitKey gives number * TreeCount + tree, so equal page numbers of different trees stay
        // apart: with two trees, page 5 has key 10 in tree 0 and 11 in tree 1. The number is read
        // in base 36, so "1a" is 46. A page without a number gets -1 for both number and key; it
        // can still match by its title, but gets no text hits, no score and no description. The
        // tree comes from fileLoading, which is right only because the title data files load one
        // at a time; a second one under way would give pages the wrong tree.
        script.append(PageNumber);
    }
    // Also holds the loading of the data files. fileDone asks neededIn before and after it marks
    // its file as done: the step from false to true means that the shards of the query's words are
    // in, so show runs at once, while later files only set one timer for a joint update. For "read
    // dir" these shards are "r", "d" and "*". nextFile works the needed shards out anew for each
    // file, so typing during the load changes what comes next. onerror counts a file as done too;
    // otherwise one failed file would stop the chain and leave the count line at loading.
    script.append(ScriptMiddle);
    // TextSearch goes after ScriptMiddle because its statements keep the title search's functions
    // under new names, such as titleFound, and then assign new ones to the old names; show and the
    // others call by name and so reach the new ones. Its first lines raise WordPlaces to 8 and
    // Buckets to 128, which found and bucketOf read at each call: the worst bucket is then (7 * 8
    // + 7) * 2 + 1 = 127. The three text places come after the title's five, so with the other
    // tests equal a weaker title match still goes before a match in the text alone.
    if (SearchText) {
        // A word's pages come as gaps: pagesOf gathers digits in base 32, where a character of
        // More goes on and one of Last ends the number, which holds the gap times 8 plus the
        // weight. "B4" is 1 * 32 + 4 = 36, so from page -1 it gives page -1 + 4 + 1 = 4 with
        // weight 4, and a "0" after it gives page 5 with weight 0. scoreOf turns weight 4 into tf
        // = 16 / 4 = 4. Answers may be partial: wordFilesIn requests missing files, and each one
        // that ends calls show again, with termCache dropped once wordFilesLoaded has changed.
        script.append(TextSearch);
    }
    // ScriptEnd is added in both cases, since it holds the calls that start the search and the
    // bracket that closes the function opened at the top of ScriptStart; a piece added after it
    // would be outside that function and could not see its variables. append returns a reference
    // to the local string, and as the function returns by value the caller gets a string of its
    // own, which does not depend on script.
    return script.append(ScriptEnd);
}

} // namespace sarnaby::searchpage
