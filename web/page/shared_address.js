// The address a run is shared by, as a reader can read it:
// ?clock=12:34:56.78&keys=136:space,400:esc&hold=500 rather than with each
// colon and comma escaped. The keys are named by the program's own table of
// key names (host/cli/options.h), which the address reads back as the same
// keys; a parameter given without a value
// (?debug) stays without one. Only what the query needs escaped is: & = +
// # %, spaces and what is no printable ASCII.
'use strict';

const SharedAddress = {
  // The program's key names by their words ("0x3920" -> "space"), which
  // page.js hands over from the program once it is loaded.
  keyNames: new Map(),

  setKeyNames(text) {
    for (const item of text.split(' ').filter(item => item !== '')) {
      const [name, word] = item.split(':');
      SharedAddress.keyNames.set(word, name);
    }
  },

  // A key list as run_controls.js writes it (136:0x3920,200:break), with
  // each key that has a name by its name (136:space,200:break).
  namedKeys(list) {
    return list.split(',').map(item => {
      const [image, key] = item.split(':');
      return `${image}:${SharedAddress.keyNames.get(key.toLowerCase()) ?? key}`;
    }).join(',');
  },

  // A URL's address with its query written readably.
  readable(url) {
    const parts = [];
    for (const [name, value] of url.searchParams) {
      const text = name === 'keys' ? SharedAddress.namedKeys(value) : value;
      parts.push(value === '' ? SharedAddress.escaped(name) :
                 `${SharedAddress.escaped(name)}=${SharedAddress.escaped(text)}`);
    }
    const query = parts.length > 0 ? '?' + parts.join('&') : '';
    return url.origin + url.pathname + query + url.hash;
  },

  // As encodeURIComponent, with the marks that a query's value may hold as
  // they are (RFC 3986's pchar and / ?) left readable.
  escaped(text) {
    return encodeURIComponent(text).replace(/%(3A|2C|2F|40|3F|3B|24)/g, (_, hex) => String.fromCharCode(
        parseInt(hex, 16)));
  },
};
