"""Python's zipfile at level 8 as a peer of the console run: every file of FOLDER into OUT.zip,
in the order the folder lists them."""
import os
import sys
import zipfile

folder, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=8) as archive:
    for name in os.listdir(folder):
        archive.write(os.path.join(folder, name), name)
