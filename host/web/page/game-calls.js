// Calls into the game with a text. The text goes through the game's heap, never its stack (the
// stack is small: a long text overran it, and every later call then failed), and the call gets
// its length in bytes. A text longer than the game takes is not copied at all: the call gets its
// length alone, and says in the game's log why it refused it.
export const MAX_MESSAGE_BYTES = 1 << 20;

export function callWithText(Module, name, text, maxBytes = MAX_MESSAGE_BYTES) {
  const string = String(text);
  const bytes = Module.lengthBytesUTF8(string);
  const at = bytes > maxBytes ? 0 : Module._malloc(bytes + 1);
  if (!at) {
    return Module["_" + name](0, bytes);
  }
  try {
    Module.stringToUTF8(string, at, bytes + 1);
    return Module["_" + name](at, bytes);
  } finally {
    Module._free(at);
  }
}
