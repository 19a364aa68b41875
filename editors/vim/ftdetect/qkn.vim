" Stories are Windows-1252 text whose lines end in CR LF. Each one is read in
" that code page whatever 'fileencodings' would guess (a guess of latin1 or
" utf-8 mangles the section sign), and written back in it; new stories get CR
" LF, since the viewer does not end a line at a lone LF.
autocmd BufNewFile,BufRead *.qkn setfiletype qkn
autocmd BufReadPre *.qkn let s:qkn_fileencodings = &fileencodings | set fileencodings=cp1252
autocmd BufReadPost,FileReadPost *.qkn
      \ if exists('s:qkn_fileencodings') |
      \   let &fileencodings = s:qkn_fileencodings | unlet s:qkn_fileencodings |
      \ endif
autocmd BufNewFile *.qkn setlocal fileencoding=cp1252 fileformat=dos
