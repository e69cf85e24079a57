/* The floor of a start on a save file: a small process that reads the file whole and ends, and
 * with --durable-write also writes its bytes back as the app stores a file (a new file written,
 * flushed, renamed over the old one, and the folder flushed).
 *
 *   korvane_floor_reader FILE [--durable-write]
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char* read_whole(const char* path, size_t* size)
{
    int const fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0)
        return NULL;
    char* bytes = malloc((size_t)info.st_size + 1);
    size_t got = 0;
    while (bytes && got < (size_t)info.st_size) {
        ssize_t const n = read(fd, bytes + got, (size_t)info.st_size - got);
        if (n <= 0)
            break;
        got += (size_t)n;
    }
    close(fd);
    *size = got;
    return bytes;
}

static int write_durably(const char* path, const char* bytes, size_t size)
{
    char temporary[4096];
    char folder[4096];
    if (snprintf(temporary, sizeof temporary, "%s.new", path) >= (int)sizeof temporary)
        return -1;
    snprintf(folder, sizeof folder, "%s", path);
    char* slash = strrchr(folder, '/');
    if (slash)
        *slash = '\0';
    else
        strcpy(folder, ".");
    int const fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    size_t put = 0;
    while (put < size) {
        ssize_t const n = write(fd, bytes + put, size - put);
        if (n <= 0)
            break;
        put += (size_t)n;
    }
    int const flushed = fsync(fd);
    close(fd);
    if (put != size || flushed != 0 || rename(temporary, path) != 0)
        return -1;
    int const dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return -1;
    int const done = fsync(dir);
    close(dir);
    return done;
}

int main(int argc, char** argv)
{
    if (argc < 2 || (argc == 3 && strcmp(argv[2], "--durable-write") != 0) || argc > 3) {
        fprintf(stderr, "usage: %s FILE [--durable-write]\n", argv[0]);
        return 2;
    }
    size_t size = 0;
    char* bytes = read_whole(argv[1], &size);
    if (!bytes)
        return 1;
    int const status = argc == 3 ? write_durably(argv[1], bytes, size) : 0;
    free(bytes);
    return status == 0 ? 0 : 1;
}
