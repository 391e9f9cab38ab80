// The test programs under node: node 20 has no navigator, which SDL asks for the preferred
// languages; none are given, as on a machine without a desktop language.
if (typeof navigator === 'undefined') globalThis.navigator = { languages: [], language: '' };
