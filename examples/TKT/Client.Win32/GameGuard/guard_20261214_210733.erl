GameGuard Error Report
Product   : TKT (Client.Win32)
Module    : guardcore.dll 2026.11.3.1842
OS        : Windows 10.0.19045 x64, ko-KR (1042)
Process   : TKTClient.exe (pid 7412, 32-bit)

[2026-12-14 21:07:33.509] INFO  0x00000000 protection module loaded from C:\Games\TKT\Client.Win32\GameGuard
[2026-12-14 21:07:33.824] INFO  0x00000000 update server reached, version list 2026.11.3.1842 is current
[2026-12-14 21:07:34.177] INFO  0x00000000 driver ggfilter.sys started (service state 4)
[2026-12-14 21:07:34.254] WARN  0x00000155 memory of the game process read by another process (pid 9120, speedhack.exe)
[2026-12-14 21:07:34.295] ERROR 0x00000155 suspicious program found: speedhack.exe, the game is closed
[2026-12-14 21:07:34.542] INFO  0x00000000 report sent to the game server, session 6F3A-21C9
[2026-12-14 21:07:34.557] DEBUG 0x00000000 heartbeat 000: callback 0xF58E207A, check 11/64 passed
[2026-12-14 21:07:34.581] DEBUG 0x00000000 heartbeat 001: callback 0xD0F14741, check  8/64 passed
[2026-12-14 21:07:34.627] DEBUG 0x00000000 heartbeat 002: callback 0x8C6D422A, check  4/64 passed
[2026-12-14 21:07:34.639] DEBUG 0x00000000 heartbeat 003: callback 0x1D319203, check  5/64 passed
[2026-12-14 21:07:34.677] DEBUG 0x00000000 heartbeat 004: callback 0x68291E8E, check 24/64 passed
[2026-12-14 21:07:34.731] DEBUG 0x00000000 heartbeat 005: callback 0x10E54E8F, check 22/64 passed
[2026-12-14 21:07:34.742] DEBUG 0x00000000 heartbeat 006: callback 0x2FDDC90A, check  4/64 passed
[2026-12-14 21:07:34.790] DEBUG 0x00000000 heartbeat 007: callback 0xC8E89BD9, check  8/64 passed
[2026-12-14 21:07:34.843] DEBUG 0x00000000 heartbeat 008: callback 0xF989C1B1, check 28/64 passed
[2026-12-14 21:07:34.890] DEBUG 0x00000000 heartbeat 009: callback 0x3301545B, check 15/64 passed
[2026-12-14 21:07:34.915] DEBUG 0x00000000 heartbeat 010: callback 0x73FA610E, check 28/64 passed
[2026-12-14 21:07:34.975] DEBUG 0x00000000 heartbeat 011: callback 0x2F81308E, check 38/64 passed
[2026-12-14 21:07:34.983] DEBUG 0x00000000 heartbeat 012: callback 0xE9AFE54E, check 39/64 passed
[2026-12-14 21:07:35.043] DEBUG 0x00000000 heartbeat 013: callback 0x60D5A17E, check 27/64 passed
[2026-12-14 21:07:35.091] DEBUG 0x00000000 heartbeat 014: callback 0xB01F7AE1, check 44/64 passed
[2026-12-14 21:07:35.135] DEBUG 0x00000000 heartbeat 015: callback 0x2C745353, check 23/64 passed
[2026-12-14 21:07:35.152] DEBUG 0x00000000 heartbeat 016: callback 0xB9FEB0B5, check 52/64 passed
[2026-12-14 21:07:35.202] DEBUG 0x00000000 heartbeat 017: callback 0xC28DCEE3, check 16/64 passed
[2026-12-14 21:07:35.241] DEBUG 0x00000000 heartbeat 018: callback 0x4319D2BB, check 19/64 passed
[2026-12-14 21:07:35.269] DEBUG 0x00000000 heartbeat 019: callback 0x5995E435, check  8/64 passed
[2026-12-14 21:07:35.314] DEBUG 0x00000000 heartbeat 020: callback 0x34D23C9F, check 44/64 passed
[2026-12-14 21:07:35.330] DEBUG 0x00000000 heartbeat 021: callback 0x5CC93D38, check 12/64 passed
[2026-12-14 21:07:35.346] DEBUG 0x00000000 heartbeat 022: callback 0x01EF287D, check 42/64 passed
[2026-12-14 21:07:35.374] DEBUG 0x00000000 heartbeat 023: callback 0xA7B95E9F, check 34/64 passed
[2026-12-14 21:07:35.416] DEBUG 0x00000000 heartbeat 024: callback 0xA2D35ABA, check 34/64 passed
[2026-12-14 21:07:35.446] DEBUG 0x00000000 heartbeat 025: callback 0x3AAB5BA4, check 39/64 passed
[2026-12-14 21:07:35.498] DEBUG 0x00000000 heartbeat 026: callback 0xBEF77D42, check 31/64 passed
[2026-12-14 21:07:35.553] DEBUG 0x00000000 heartbeat 027: callback 0xA26F6575, check 12/64 passed
[2026-12-14 21:07:35.580] DEBUG 0x00000000 heartbeat 028: callback 0xEE60B0DC, check 34/64 passed
[2026-12-14 21:07:35.601] DEBUG 0x00000000 heartbeat 029: callback 0x9BEE7F79, check 33/64 passed
[2026-12-14 21:07:35.631] DEBUG 0x00000000 heartbeat 030: callback 0xD7D57106, check 53/64 passed
[2026-12-14 21:07:35.681] DEBUG 0x00000000 heartbeat 031: callback 0x2C819D77, check 61/64 passed
[2026-12-14 21:07:35.693] DEBUG 0x00000000 heartbeat 032: callback 0x76E46599, check 55/64 passed
[2026-12-14 21:07:35.713] DEBUG 0x00000000 heartbeat 033: callback 0x0B4DBDB9, check 38/64 passed
[2026-12-14 21:07:35.737] DEBUG 0x00000000 heartbeat 034: callback 0xBD42FC3D, check 50/64 passed
[2026-12-14 21:07:35.752] DEBUG 0x00000000 heartbeat 035: callback 0xFC1BAC11, check 21/64 passed
[2026-12-14 21:07:35.774] DEBUG 0x00000000 heartbeat 036: callback 0xCC61A81D, check 59/64 passed
[2026-12-14 21:07:35.804] DEBUG 0x00000000 heartbeat 037: callback 0x7135F046, check 35/64 passed
[2026-12-14 21:07:35.860] DEBUG 0x00000000 heartbeat 038: callback 0x9CB6461E, check 39/64 passed
[2026-12-14 21:07:35.881] DEBUG 0x00000000 heartbeat 039: callback 0x5D7C10E6, check 49/64 passed
[2026-12-14 21:07:36.001] INFO  0x00000000 protection module stopped
