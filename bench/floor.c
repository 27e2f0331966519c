/* The floor: the least a dynamically linked C program can do to answer a
 * request. It writes the bytes of the file named by its first argument to
 * standard output with the same kind of I/O orvik-cgi does for a static file
 * (open, read, write), so the bench can set orvik-cgi's cost beside it.
 *
 *   orvik-floor FILE
 */
#include <fcntl.h>
#include <unistd.h>

enum { kBufferSize = 8192 };

static int write_all(int fd, const char *data, ssize_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, (size_t)size);
    if (n < 0) return -1;
    data += n;
    size -= n;
  }
  return 0;
}

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  char buffer[kBufferSize];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) {
    if (write_all(STDOUT_FILENO, buffer, n) != 0) {
      close(fd);
      return 1;
    }
  }
  close(fd);
  return n < 0 ? 1 : 0;
}
