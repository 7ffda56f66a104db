/* A stand-in for the proxy discovery program in the client's tests. With two
   arguments the first says what to do:
     exit:N        write a log line and end with exit code N
     sleep:FILE    write the process id to FILE, then wait to be killed
     print:TEXT    write TEXT as the results and end with code 0
   With one argument it writes "target=" and that argument to standard error
   and the results "SOCKS only-target:<argument count>". */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc == 2)
    {
        fprintf(stderr, "target=%s\n", argv[1]);
        printf("SOCKS only-target:%d", argc - 1);
        return 0;
    }
    if (argc != 3)
        return 2;
    const char* what = argv[1];
    if (strncmp(what, "exit:", 5) == 0)
    {
        fprintf(stderr, "stand-in failing as asked\n");
        return atoi(what + 5);
    }
    if (strncmp(what, "sleep:", 6) == 0)
    {
        FILE* file = fopen(what + 6, "w");
        if (!file)
            return 3;
        fprintf(file, "%ld", (long)getpid());
        fclose(file);
        for (;;)
            pause();
    }
    if (strncmp(what, "print:", 6) == 0)
    {
        fputs(what + 6, stdout);
        return 0;
    }
    return 4;
}
