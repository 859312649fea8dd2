// Serves a folder to this machine only (127.0.0.1), as the page needs nothing but its own
// files: node web/serve.js DIR [PORT]. Port 0 picks a free one; the line "serving URL" on
// standard output says where. A file with a gzip copy beside it (FILE.gz) goes as that copy to
// a browser that takes gzip, as most static servers can be told to do.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

function serve(root, port, onListening) {
  root = path.resolve(root);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    // Only files inside the folder, whatever the path says.
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (file === root || url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '') &&
        !file.endsWith('.gz') && fs.existsSync(file + '.gz');
    fs.readFile(gzip ? file + '.gz' : file, (error, body) => {
      if (error) {
        response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
        'Vary': 'Accept-Encoding',
      };
      if (gzip) headers['Content-Encoding'] = 'gzip';
      response.writeHead(200, headers);
      response.end(body);
    });
  });
  server.listen(port, '127.0.0.1', () => onListening(server));
  return server;
}

module.exports = {serve};

if (require.main === module) {
  const [root, port = '8000'] = process.argv.slice(2);
  if (!root || !fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`web/serve.js: no index.html in ${root || '(no folder given)'}`);
    process.exit(2);
  }
  const server = serve(root, Number(port), (s) => {
    console.log(`serving http://127.0.0.1:${s.address().port}/ (Ctrl+C ends)`);
  });
  server.on('error', (error) => {
    console.error(`web/serve.js: ${error.message}`);
    process.exit(1);
  });
}
