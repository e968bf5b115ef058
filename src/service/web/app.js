// SPDX-License-Identifier: GPL-3.0-or-later
// The panel in the browser: login, the buttons and the live state of tarvik16-ctl serve.
'use strict';

const el = (id) => document.getElementById(id);
let feed = null;
let loggedIn = false;
let mayPress = false;
let builtFor = '';

async function call(method, path, body) {
  const response = await fetch(path, {
    method,
    credentials: 'same-origin',
    headers: body ? { 'Content-Type': 'application/json' } : {},
    body: body ? JSON.stringify(body) : undefined,
  });
  let answer = {};
  try { answer = await response.json(); } catch (e) { answer = {}; }
  return { status: response.status, answer };
}

function showLogin(text) {
  loggedIn = false;
  if (feed) { feed.close(); feed = null; }
  el('bedienfeld').hidden = true;
  el('benutzer').hidden = true;
  el('anmeldung').hidden = false;
  el('anmeldefehler').textContent = text || '';
  el('name').focus();
}

function buildGroups(groups) {
  const key = JSON.stringify(groups) + mayPress;
  if (key === builtFor) return;
  builtFor = key;
  const box = el('gruppen');
  box.replaceChildren();
  for (const group of groups) {
    const section = document.createElement('section');
    section.className = 'gruppe';
    section.style.backgroundColor = group.farbe;
    const heading = document.createElement('h2');
    heading.id = 'gruppe' + group.nummer;
    heading.textContent = group.beschriftung;
    section.setAttribute('aria-labelledby', heading.id);
    section.append(heading);
    const list = document.createElement('ul');
    for (const button of group.tasten) {
      const item = document.createElement('li');
      const press = document.createElement('button');
      press.type = 'button';
      press.textContent = button.beschriftung;
      press.dataset.code = button.code;
      press.disabled = !mayPress;
      press.addEventListener('click', () => command(button.code));
      item.append(press);
      list.append(item);
    }
    section.append(list);
    box.append(section);
  }
}

function showState(state) {
  loggedIn = true;
  mayPress = state.benutzer.rolle === 'bedienen';
  el('anmeldung').hidden = true;
  el('bedienfeld').hidden = false;
  el('benutzer').hidden = false;
  el('wer').textContent = state.benutzer.name + ' (' + state.benutzer.rolle + ')';
  el('rolle').hidden = mayPress;
  el('stopp').disabled = !mayPress;
  const keyed = el('getastet');
  keyed.textContent = state.getastet ? 'Sender getastet' : 'Sender frei';
  keyed.className = state.getastet ? 'an' : 'frei';
  el('spielt').textContent = state.spielt ? 'Spielt: ' + state.spielt.name : 'Es spielt nichts.';
  el('wartet').textContent = state.zeile;
  el('ergebnis').textContent = state.ergebnis ? 'Letzter Befehl: ' + state.ergebnis : '';
  el('bericht').textContent = state.bericht;
  buildGroups(state.gruppen);
}

function openFeed() {
  if (feed) return;
  const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
  feed = new WebSocket(scheme + location.host + '/api/live');
  feed.onmessage = (event) => showState(JSON.parse(event.data));
  feed.onclose = () => {
    feed = null;
    if (loggedIn) setTimeout(refresh, 3000);
  };
}

async function refresh() {
  const { status, answer } = await call('GET', '/api/zustand');
  if (status === 200) {
    showState(answer);
    openFeed();
  } else {
    showLogin(status === 401 ? '' : answer.meldung);
  }
}

async function command(code) {
  const { status, answer } = await call('POST', '/api/befehl', { code });
  el('meldung').textContent = status === 202 ? '' : answer.meldung || 'Fehler ' + status;
  if (status === 401) showLogin('Die Sitzung ist abgelaufen. Bitte neu anmelden.');
}

async function stop() {
  const { status, answer } = await call('POST', '/api/stopp');
  el('meldung').textContent = status === 200 ? '' : answer.meldung || 'Fehler ' + status;
  if (status === 401) showLogin('Die Sitzung ist abgelaufen. Bitte neu anmelden.');
}

el('anmeldung').addEventListener('submit', async (event) => {
  event.preventDefault();
  const { status, answer } = await call('POST', '/api/anmelden',
    { name: el('name').value, passwort: el('passwort').value });
  el('passwort').value = '';
  if (status === 200) {
    el('anmeldefehler').textContent = '';
    refresh();
  } else {
    el('anmeldefehler').textContent = answer.meldung || 'Fehler ' + status;
  }
});
el('abmelden').addEventListener('click', async () => {
  await call('POST', '/api/abmelden');
  showLogin('Abgemeldet.');
});
el('stopp').addEventListener('click', stop);
// Escape stops, as on the panel at the station.
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && loggedIn && mayPress) stop();
});
refresh();
