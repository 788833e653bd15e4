// Preloaded into 32-bit wine when it runs under qemu-i386 (Debian 12's qemu
// 7.2), whose mmap differs from the kernel's in two ways that wine relies on:
// - MAP_FIXED_NOREPLACE is taken as a mere hint, so an address already in
//   use yields memory elsewhere instead of EEXIST; wine's reservation of its
//   address space then leaves stray mappings that later take the place of
//   the page wine must have at 0x7ffe0000, and wine stops at start;
// - a file offset that is not a multiple of the page size is rounded down
//   instead of refused, so wine, which falls back to reading such a section
//   when the kernel refuses, maps the wrong bytes of a program file.
// Both are given the kernel's answer here; every other call goes through.
#define _GNU_SOURCE
#include <errno.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

static void *Map(void *addr, size_t length, int prot, int flags, int fd, long long offset) {
  if (offset & 4095) {
    errno = EINVAL;
    return MAP_FAILED;
  }
  long result = syscall(SYS_mmap2, addr, length, prot, flags, fd, (unsigned long)(offset >> 12));
  if (result == -1) return MAP_FAILED;  // syscall() has set errno
  void *mapped = (void *)result;
  if ((flags & MAP_FIXED_NOREPLACE) && mapped != addr) {
    syscall(SYS_munmap, mapped, length);
    errno = EEXIST;
    return MAP_FAILED;
  }
  return mapped;
}

void *mmap(void *addr, size_t length, int prot, int flags, int fd, off_t offset) {
  return Map(addr, length, prot, flags, fd, offset);
}
void *mmap64(void *addr, size_t length, int prot, int flags, int fd, off64_t offset) {
  return Map(addr, length, prot, flags, fd, offset);
}
