// The page's one entry: the app and the page around it. The build bundles this with every module
// it imports into one file (tools/web/bundle.py); served from this folder as it is, it loads them
// one by one.
import './app.js';
import './shell.js';
