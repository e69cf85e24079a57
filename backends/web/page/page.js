// The page's one entry: the app and the page around it (app.js). The build bundles this with every
// module it imports into one classic script (tools/web/bundle.py), which index.html runs deferred.
import './app.js';
