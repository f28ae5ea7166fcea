#pragma once

// Util::ReturnFreedMemory: gives the free pages of every thread's heap back to the system. The
// allocator keeps freed blocks below its mapping threshold for reuse, so the thousands of buffers of a
// freed engine or instance would otherwise stay resident. Call it after freeing one, never on the
// processing thread: it walks the heaps under their locks.

namespace Util {

void ReturnFreedMemory();

} // namespace Util
