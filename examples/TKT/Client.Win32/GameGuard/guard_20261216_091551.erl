GameGuard Error Report
Product   : TKT (Client.Win32)
Module    : guardcore.dll 2026.11.3.1842
OS        : Windows 10.0.19045 x64, ko-KR (1042)
Process   : TKTClient.exe (pid 5580, 32-bit)

[2026-12-14 09:15:51.931] INFO  0x00000000 protection module loaded from C:\Games\TKT\Client.Win32\GameGuard
[2026-12-14 09:15:56.779] WARN  0x00000340 update server not reached: connection timed out after 5000 ms (try 1 of 5)
[2026-12-14 09:16:01.736] WARN  0x00000340 update server not reached: connection timed out after 5000 ms (try 2 of 5)
[2026-12-14 09:16:06.194] WARN  0x00000340 update server not reached: connection timed out after 5000 ms (try 3 of 5)
[2026-12-14 09:16:10.030] WARN  0x00000340 update server not reached: connection timed out after 5000 ms (try 4 of 5)
[2026-12-14 09:16:13.780] WARN  0x00000340 update server not reached: connection timed out after 5000 ms (try 5 of 5)
[2026-12-14 09:16:13.792] ERROR 0x00000340 update failed: check the network, a firewall or a proxy
[2026-12-14 09:16:13.813] DEBUG 0x00000000 route 00: 203.0.113.124:443 rtt 493 ms, result refused
[2026-12-14 09:16:13.814] DEBUG 0x00000000 route 01: 203.0.113.13:80 rtt 319 ms, result refused
[2026-12-14 09:16:13.843] DEBUG 0x00000000 route 02: 203.0.113.242:8080 rtt 859 ms, result timeout
[2026-12-14 09:16:13.864] DEBUG 0x00000000 route 03: 203.0.113.78:80 rtt 820 ms, result reset
[2026-12-14 09:16:13.879] DEBUG 0x00000000 route 04: 203.0.113.208:8080 rtt 283 ms, result timeout
[2026-12-14 09:16:13.888] DEBUG 0x00000000 route 05: 203.0.113.117:8080 rtt 461 ms, result refused
[2026-12-14 09:16:13.900] DEBUG 0x00000000 route 06: 203.0.113.156:80 rtt 106 ms, result timeout
[2026-12-14 09:16:13.923] DEBUG 0x00000000 route 07: 203.0.113.236:80 rtt 942 ms, result refused
[2026-12-14 09:16:13.937] DEBUG 0x00000000 route 08: 203.0.113.32:80 rtt 943 ms, result timeout
[2026-12-14 09:16:13.941] DEBUG 0x00000000 route 09: 203.0.113.71:8080 rtt 857 ms, result timeout
[2026-12-14 09:16:13.963] DEBUG 0x00000000 route 10: 203.0.113.125:8080 rtt 352 ms, result timeout
[2026-12-14 09:16:13.987] DEBUG 0x00000000 route 11: 203.0.113.211:443 rtt 689 ms, result timeout
[2026-12-14 09:16:13.997] DEBUG 0x00000000 route 12: 203.0.113.218:80 rtt 63 ms, result timeout
[2026-12-14 09:16:14.022] DEBUG 0x00000000 route 13: 203.0.113.63:443 rtt 650 ms, result timeout
[2026-12-14 09:16:14.052] DEBUG 0x00000000 route 14: 203.0.113.17:8080 rtt 10 ms, result reset
[2026-12-14 09:16:14.073] DEBUG 0x00000000 route 15: 203.0.113.124:8080 rtt 598 ms, result timeout
[2026-12-14 09:16:14.081] DEBUG 0x00000000 route 16: 203.0.113.166:80 rtt 473 ms, result refused
[2026-12-14 09:16:14.093] DEBUG 0x00000000 route 17: 203.0.113.1:8080 rtt 639 ms, result refused
[2026-12-14 09:16:14.095] DEBUG 0x00000000 route 18: 203.0.113.17:8080 rtt 13 ms, result timeout
[2026-12-14 09:16:14.125] DEBUG 0x00000000 route 19: 203.0.113.182:443 rtt 883 ms, result refused
[2026-12-14 09:16:14.126] DEBUG 0x00000000 route 20: 203.0.113.74:80 rtt 850 ms, result refused
[2026-12-14 09:16:14.136] DEBUG 0x00000000 route 21: 203.0.113.6:80 rtt 362 ms, result reset
[2026-12-14 09:16:14.153] DEBUG 0x00000000 route 22: 203.0.113.76:80 rtt 784 ms, result timeout
[2026-12-14 09:16:14.158] DEBUG 0x00000000 route 23: 203.0.113.207:443 rtt 366 ms, result reset
[2026-12-14 09:16:14.161] DEBUG 0x00000000 route 24: 203.0.113.29:80 rtt 581 ms, result reset
[2026-12-14 09:16:14.174] DEBUG 0x00000000 route 25: 203.0.113.37:80 rtt 764 ms, result refused
[2026-12-14 09:16:14.189] DEBUG 0x00000000 route 26: 203.0.113.145:80 rtt 386 ms, result reset
[2026-12-14 09:16:14.195] DEBUG 0x00000000 route 27: 203.0.113.217:80 rtt 346 ms, result refused
[2026-12-14 09:16:14.199] DEBUG 0x00000000 route 28: 203.0.113.126:443 rtt 983 ms, result refused
[2026-12-14 09:16:14.214] DEBUG 0x00000000 route 29: 203.0.113.137:443 rtt 25 ms, result timeout
[2026-12-14 09:16:14.244] INFO  0x00000000 protection module stopped (code 0x00000340)
