" Colours of a qkn-viewer story (.qkn). The section sign that opens the
" format words is matched by its code, \%xa7, so this file stays ASCII.
if exists('b:current_syntax')
  finish
endif

" Whole lines, each known by how it begins.
syn match qknLineComment /^\/\/.*$/
syn match qknSection /<\%(DATA\|FONT\|TITLE\|BODY\|UFONT\|CONTROLS\|END\)>/
syn match qknMarker /^\$\$.*$/
syn match qknTitle /^\%xa7TITLE .*$/ contains=qknFormatWord
syn match qknImageLine /^\%xa7IMAGE .*$/ contains=qknFormatWord,qknFileName,qknPosition,qknColour
syn match qknPrompt /^\%xa7SELECT .*$/ contains=qknFormatWord
syn match qknChoice /^\%xa7POS .*$/ contains=qknFormatWord,qknArrow
syn match qknBlockEnd /^\%xa7&.*$/ contains=qknFormatWord
syn cluster qknLines contains=qknLineComment,qknSection,qknMarker,qknTitle,qknImageLine,qknPrompt,qknChoice,qknBlockEnd

syn match qknFormatWord /^\%xa7\%(TITLE\|IMAGE\|SELECT\|POS\)\ze \|^\%xa7&/ contained

" A choice: its text, " ?= ", the target (maybe behind a directive), " #" and the key.
syn match qknArrow / ?= / contained nextgroup=qknTarget
syn match qknTarget /.\{-}\ze\%( #\|$\)/ contained contains=qknDirective,qknFileName nextgroup=qknKeyMark
syn match qknKeyMark / #/ contained nextgroup=qknKey
syn match qknKey /./ contained
syn match qknDirective /%%\%(OPEN\|CLOSE\|END\)/ contained

" The parts of an image line: <picture> [x/y] $colour.
syn match qknFileName /<[^>]*>/ contained
syn match qknPosition /\[[^\]]*\]/ contained
syn match qknColour /\$\x\+/ contained

" Narration: user font codes, speech and comments. Speech and comments run
" over line ends as the page painter draws them; the lines above keep their
" own colours inside them, and the painter takes a parenthesis in a speech
" (or a quote in a comment) as an ordinary character.
syn match qknFontCode /\%xa7\%(\$\d*\|%\)/
syn region qknSpeech start=/"/ end=/"/ contains=@qknLines
syn region qknComment start=/(/ end=/)/ contains=@qknLines
syn sync fromstart

hi def link qknLineComment Comment
hi def link qknSection Structure
hi def link qknMarker Function
hi def link qknTitle Title
hi def link qknFormatWord Statement
hi def link qknArrow Operator
hi def link qknTarget Identifier
hi def link qknKeyMark Delimiter
hi def link qknKey Character
hi def link qknDirective PreProc
hi def link qknFileName Underlined
hi def link qknPosition Number
hi def link qknColour Number
hi def link qknFontCode SpecialChar
hi def link qknSpeech String
hi def link qknComment Comment

let b:current_syntax = 'qkn'
