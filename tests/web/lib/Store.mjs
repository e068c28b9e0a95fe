// The game's saves as the browser stores them: the records of the IndexedDB database "/data", read and
// written from a page of the game's origin.

// { key: { mode, text } } for every record; text is the contents decoded as UTF-8, null without any.
export function readStore(page) {
  return page.evaluate(`new Promise((resolve, reject) => {
    const open = indexedDB.open("/data");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); return resolve({}); }
      const tx = db.transaction(["FILE_DATA"], "readonly");
      const store = tx.objectStore("FILE_DATA");
      const keys = store.getAllKeys(), values = store.getAll();
      tx.oncomplete = () => {
        const out = {};
        keys.result.forEach((key, i) => {
          const v = values.result[i];
          out[key] = { mode: v && typeof v.mode === "number" ? v.mode : null,
                       text: v && v.contents ? new TextDecoder().decode(v.contents) : null };
        });
        db.close();
        resolve(out);
      };
      tx.onabort = () => reject(tx.error);
    };
  })`);
}

// Puts records as they are (each { mode, text }: text becomes the contents, absent for none) into the
// store, made as the toolchain's IDBFS makes it.
export function writeStore(page, records) {
  return page.evaluate(`new Promise((resolve, reject) => {
    const records = ${JSON.stringify(records)};
    const open = indexedDB.open("/data", 21);
    open.onupgradeneeded = () => {
      const store = open.result.createObjectStore("FILE_DATA");
      store.createIndex("timestamp", "timestamp", { unique: false });
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction(["FILE_DATA"], "readwrite");
      const store = tx.objectStore("FILE_DATA");
      for (const [key, r] of Object.entries(records)) {
        const value = { timestamp: new Date(), mode: r.mode };
        if (r.text !== undefined) value.contents = new TextEncoder().encode(r.text);
        store.put(value, key);
      }
      tx.oncomplete = () => { db.close(); resolve(true); };
      tx.onabort = () => reject(tx.error);
    };
  })`);
}

export const scriptEnd = (line) => line.startsWith("script passed") || line.startsWith("script failed");
