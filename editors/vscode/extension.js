// Starts `qkn-viewer --lsp` for the stories open in VS Code. The program is
// looked up on PATH unless the setting qkn.serverPath names it.
'use strict';

const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
    const command = vscode.workspace.getConfiguration('qkn').get('serverPath') || 'qkn-viewer';
    const server = { command, args: ['--lsp'] };
    client = new LanguageClient('qkn', 'QKN Story', server, {
        documentSelector: [{ scheme: 'file', language: 'qkn' }, { scheme: 'untitled', language: 'qkn' }],
    });
    context.subscriptions.push(client);
    return client.start();
}

function deactivate() {
    return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
