// Serves a folder over HTTP on 127.0.0.1 with python's http.server, on a
// port the system picks, so that runs side by side never collide.
import { spawn } from 'node:child_process';

export async function startStaticServer(folder) {
  // -u: the "Serving HTTP on ... port N" line must arrive unbuffered, since
  // it is how the chosen port is learned.
  const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`http.server said no port within 10 s:\n${log}`)), 10000);
    const look = (chunk) => {
      log += chunk;
      const found = /port (\d+)/.exec(log);
      if (found) { clearTimeout(timer); resolve(Number(found[1])); }
    };
    child.stdout.on('data', look);
    child.stderr.on('data', (chunk) => { log += chunk; });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`http.server ended (${code}):\n${log}`)); });
  });
  // Request lines go to stderr; drain them so the pipe never fills.
  child.stdout.resume();
  child.stderr.resume();
  return {
    url: `http://127.0.0.1:${port}/`,
    async stop() {
      if (child.exitCode !== null) return;
      const ended = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await ended;
    },
  };
}
