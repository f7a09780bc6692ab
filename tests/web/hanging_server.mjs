// Serves a folder over HTTP on 127.0.0.1 like static_server.mjs, and can be
// told to go silent: from then on it takes every request and never answers,
// as a network that accepts a connection and then hangs.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
  '.wasm': 'application/wasm', '.txt': 'text/plain' };

export async function startHangingServer(folder) {
  let silent = false;
  const held = [];
  const server = createServer(async (request, response) => {
    if (silent) { held.push(response); return; }
    const name = decodeURIComponent(new URL(request.url, 'http://here').pathname);
    const file = path.join(folder, name.endsWith('/') ? `${name}index.html` : name);
    if (!file.startsWith(path.resolve(folder))) { response.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    goSilent() { silent = true; },
    async stop() {
      for (const response of held) response.destroy();
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}
