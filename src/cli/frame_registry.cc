// Linked into the static Linux tool only. Its start-up code registers the program's unwind
// frames with the unwinder, which then sorts every one of them (some seven thousand) the first time
// anything is thrown: most of what refusing any input costs. The link redirects that registration
// here, to nothing, so that the unwinder finds frames the way it does in a dynamic program: by
// binary search in the table the linker writes (--eh-frame-hdr).
extern "C" {

void __wrap___register_frame_info(const void*, void*) {}

// What the start-up code calls at exit: nothing was registered, so there is nothing to take
// back (the unwinder's own would look for the registration and not find it).
void* __wrap___deregister_frame_info(const void*) { return nullptr; }
}
