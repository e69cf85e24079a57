// The promises boot.js made in the page's head, for the page's modules.
export const { compiledModule, claim, lockName } = self.korvaneBoot;
