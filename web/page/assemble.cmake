# Puts the web player's files together in one folder, each served file with
# a digest of its content in its name (so that a server can let browsers keep
# it for long), and writes manifest.json, which tells the page's script what
# each file is called, and the standalone index.html that uses them.
#   cmake -DPAGE=web/page -DMODULE=... -DDATA=... -DPICTURES=a;b -DSOUNDS=c;d -DOUT=...
#         -P assemble.cmake
foreach(input PAGE MODULE DATA PICTURES SOUNDS OUT)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "assemble.cmake: ${input} is not given")
  endif()
endforeach()

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(entries "")

# Copies FILE into OUT as NAME.DIGEST.EXT and adds it to the manifest.
function(add_served file)
  get_filename_component(name ${file} NAME)
  file(SHA256 ${file} digest)
  string(SUBSTRING ${digest} 0 16 digest)
  string(REGEX REPLACE "^([^.]+)\\.(.*)$" "\\1.${digest}.\\2" served ${name})
  configure_file(${file} ${OUT}/${served} COPYONLY)
  set(entries "${entries}${comma}\n    \"${name}\": \"${served}\"" PARENT_SCOPE)
  set(comma "," PARENT_SCOPE)
  set(served_${name} ${served} PARENT_SCOPE)
endfunction()

set(comma "")
foreach(file ${PAGE}/player.js ${PAGE}/player.css ${MODULE}/rerador-player.js
             ${MODULE}/rerador-player.wasm)
  add_served(${file})
endforeach()
foreach(name ${PICTURES} ${SOUNDS})
  add_served(${DATA}/${name})
endforeach()

list(JOIN PICTURES "\", \"" picture_list)
list(JOIN SOUNDS "\", \"" sound_list)
file(WRITE ${OUT}/manifest.json "{\n  \"module\": \"rerador-player.js\",\n  \"pictures\": [\"${picture_list}\"],\n  \"sounds\": [\"${sound_list}\"],\n  \"files\": {${entries}\n  }\n}\n")

file(READ ${PAGE}/index.html page)
string(REPLACE "\"player.js\"" "\"${served_player.js}\"" page "${page}")
string(REPLACE "\"player.css\"" "\"${served_player.css}\"" page "${page}")
file(WRITE ${OUT}/index.html "${page}")
