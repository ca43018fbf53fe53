#!/usr/bin/env bash
# Installs every Debian package that building and testing tavelin needs.
# Idempotent: packages already present are skipped, and the package lists are
# only refreshed when something is missing.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config ccache clang-format
  # fuzzing with libFuzzer
  clang-16 libclang-rt-16-dev
  # libraries
  libicu-dev nlohmann-json3-dev libfmt-dev libasio-dev
  libcurl4-openssl-dev libcli11-dev libtomlplusplus-dev
  # the windowed program: window shell, GUI toolkit, images, fonts, dialogs
  libglfw3-dev libx11-dev libimgui-dev libgl-dev libgl1-mesa-dev libgl1-mesa-dri libfreetype-dev libstb-dev libwebp-dev
  fonts-dejavu-core fonts-symbola zenity
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the .gitignore check is compared with git itself
  git
  # real servers the tests start on 127.0.0.1
  libcpp-httplib-dev openssl curl nginx-light tinyproxy microsocks
  python3-httpbin python3-werkzeug
  # the windowed program under a virtual display, driven and read back like a user would
  xvfb xauth xdotool x11-utils imagemagick xclip
  # the response-body benchmark compares with jq
  jq
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo=()
if ((EUID != 0)); then sudo=(sudo); fi
echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
