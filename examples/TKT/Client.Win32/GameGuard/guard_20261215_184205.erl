GameGuard Error Report
Product   : TKT (Client.Win32)
Module    : guardcore.dll 2026.11.3.1842
OS        : Windows 11 10.0.22631 x64, ko-KR (1042)
Process   : TKTClient.exe (pid 2236, 32-bit)

[2026-12-14 18:42:05.524] INFO  0x00000000 protection module loaded from C:\Games\TKT\Client.Win32\GameGuard
[2026-12-14 18:42:05.652] INFO  0x00000000 update server reached, version list 2026.11.3.1842 is current
[2026-12-14 18:42:06.004] ERROR 0x00000114 driver ggfilter.sys could not be started: StartService failed (error 1275, blocked by the system)
[2026-12-14 18:42:06.364] ERROR 0x00000114 retry 1 of 3 after 500 ms
[2026-12-14 18:42:06.634] ERROR 0x00000114 retry 2 of 3 after 500 ms
[2026-12-14 18:42:07.074] ERROR 0x00000114 retry 3 of 3 after 500 ms
[2026-12-14 18:42:07.242] ERROR 0x00000114 protection could not be started, the game is closed
[2026-12-14 18:42:07.260] DEBUG 0x00000000 loaded module 00: C:\Windows\System32\gdi32.dll base 0x3E660000
[2026-12-14 18:42:07.267] DEBUG 0x00000000 loaded module 01: C:\Windows\System32\kernel32.dll base 0xADE40000
[2026-12-14 18:42:07.273] DEBUG 0x00000000 loaded module 02: C:\Windows\System32\advapi32.dll base 0x3FC30000
[2026-12-14 18:42:07.291] DEBUG 0x00000000 loaded module 03: C:\Windows\System32\advapi32.dll base 0x7B6E0000
[2026-12-14 18:42:07.299] DEBUG 0x00000000 loaded module 04: C:\Windows\System32\advapi32.dll base 0xC4210000
[2026-12-14 18:42:07.306] DEBUG 0x00000000 loaded module 05: C:\Windows\System32\gdi32.dll base 0x6C120000
[2026-12-14 18:42:07.322] DEBUG 0x00000000 loaded module 06: C:\Windows\System32\crypt32.dll base 0x46900000
[2026-12-14 18:42:07.340] DEBUG 0x00000000 loaded module 07: C:\Windows\System32\ws2_32.dll base 0x301B0000
[2026-12-14 18:42:07.355] DEBUG 0x00000000 loaded module 08: C:\Windows\System32\kernel32.dll base 0xA6330000
[2026-12-14 18:42:07.375] DEBUG 0x00000000 loaded module 09: C:\Windows\System32\ole32.dll base 0xA9D30000
[2026-12-14 18:42:07.394] DEBUG 0x00000000 loaded module 10: C:\Windows\System32\kernel32.dll base 0x6B0A0000
[2026-12-14 18:42:07.398] DEBUG 0x00000000 loaded module 11: C:\Windows\System32\user32.dll base 0x03990000
[2026-12-14 18:42:07.414] DEBUG 0x00000000 loaded module 12: C:\Windows\System32\user32.dll base 0xF5330000
[2026-12-14 18:42:07.419] DEBUG 0x00000000 loaded module 13: C:\Windows\System32\crypt32.dll base 0xA11F0000
[2026-12-14 18:42:07.431] DEBUG 0x00000000 loaded module 14: C:\Windows\System32\crypt32.dll base 0xD6E50000
[2026-12-14 18:42:07.436] DEBUG 0x00000000 loaded module 15: C:\Windows\System32\user32.dll base 0x95870000
[2026-12-14 18:42:07.453] DEBUG 0x00000000 loaded module 16: C:\Windows\System32\ole32.dll base 0x501C0000
[2026-12-14 18:42:07.464] DEBUG 0x00000000 loaded module 17: C:\Windows\System32\ole32.dll base 0x61970000
[2026-12-14 18:42:07.466] DEBUG 0x00000000 loaded module 18: C:\Windows\System32\gdi32.dll base 0x93900000
[2026-12-14 18:42:07.480] DEBUG 0x00000000 loaded module 19: C:\Windows\System32\winhttp.dll base 0x2A010000
[2026-12-14 18:42:07.498] DEBUG 0x00000000 loaded module 20: C:\Windows\System32\advapi32.dll base 0x8CE60000
[2026-12-14 18:42:07.502] DEBUG 0x00000000 loaded module 21: C:\Windows\System32\advapi32.dll base 0x22370000
[2026-12-14 18:42:07.514] DEBUG 0x00000000 loaded module 22: C:\Windows\System32\winhttp.dll base 0x17310000
[2026-12-14 18:42:07.524] DEBUG 0x00000000 loaded module 23: C:\Windows\System32\kernel32.dll base 0x5BCC0000
[2026-12-14 18:42:07.527] DEBUG 0x00000000 loaded module 24: C:\Windows\System32\user32.dll base 0xDAA40000
[2026-12-14 18:42:07.532] DEBUG 0x00000000 loaded module 25: C:\Windows\System32\user32.dll base 0x202D0000
[2026-12-14 18:42:07.541] DEBUG 0x00000000 loaded module 26: C:\Windows\System32\gdi32.dll base 0x43EF0000
[2026-12-14 18:42:07.555] DEBUG 0x00000000 loaded module 27: C:\Windows\System32\crypt32.dll base 0x0B7C0000
[2026-12-14 18:42:07.561] DEBUG 0x00000000 loaded module 28: C:\Windows\System32\ole32.dll base 0x41DF0000
[2026-12-14 18:42:07.564] DEBUG 0x00000000 loaded module 29: C:\Windows\System32\advapi32.dll base 0x180F0000
[2026-12-14 18:42:07.604] INFO  0x00000000 protection module stopped (code 0x00000114)
